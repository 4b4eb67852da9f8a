// The orientation a JPEG file's EXIF data asks for (1-8, 0 for none), and turning a decoded bitmap
// accordingly. Every read is bounded by the segment and the TIFF data it lies in.
#pragma once

#include "tool/slice.h"

namespace gool {

class bitmap;

// The EXIF orientation of JPEG bytes: 0 when there is none, or for anything but a JPEG.
int exif_orientation(tool::bytes data);
// Flips and transposes the bitmap in place so that orientation 2-8 shows upright; 0 and 1 leave it.
void apply_orientation(bitmap& picture, int orientation);

}  // namespace gool
