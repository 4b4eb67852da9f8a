// The pixels of a GdkPixbuf as the layer's decoded pictures: premultiplied B, G, R, A words.
#pragma once

#include "pal/image_decoder.h"

typedef struct _GdkPixbuf GdkPixbuf;

namespace pal {

// The pixbuf's pixels, premultiplied (opaque without an alpha channel); false for a pixbuf other
// than 8-bit RGB or RGBA, or an empty one.
bool premultiplied_pixels(GdkPixbuf* pixbuf, decoded_picture& out);

}  // namespace pal
