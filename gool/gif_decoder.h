// gool::gif_decode: the engine's own GIF87a/GIF89a reader: blocks, the graphic control and loop
// extensions, and the LZW image data, frame by frame into an animated image. Every read is
// bounds-checked; a frame that fails makes the whole call fail so other readers get the bytes.
#pragma once

#include "gool/animated_image.h"
#include "tool/handle.h"
#include "tool/slice.h"

namespace gool {

// True with the animated image when at least one frame was decoded; false (out untouched)
// otherwise. Pictures past the pixel limit (image_limits.h) are refused before allocation.
bool gif_decode(tool::bytes data, tool::handle<animated_image>& out);

// The palette used when a file has no global colour table: entry i as R, G, B bytes.
void gif_builtin_palette(uint8_t (&table)[256][3]);

}  // namespace gool
