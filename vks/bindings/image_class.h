// The Image class: script bitmaps made from an element snapshot, a painter or decoded bytes, with
// pixel access, masking, composing and encoding. An object holds one reference on its image.
#pragma once

#include <cstdint>

#include "vks/runtime/value.h"

namespace gool {
class bitmap;
class graphics;
class image;
}  // namespace gool
namespace html {
class view;
}

namespace vks {

class xvm;

// Defines the class in the machine's current namespace (after Graphics).
void register_image_class(xvm* vm);
// The image an Image object holds (no reference added); null for any other value or a destroyed
// object.
gool::image* image_of(xvm* vm, value v);
// A new Image object over the image (which it references); null for no image.
value new_image_object(xvm* vm, gool::image* img);
// Runs the painter over the surface with a Graphics object without element: antialiasing on
// around the call, the context released also when the painter throws.
void paint_with(xvm* vm, gool::graphics* surface, value painter);
// The largest side and pixel count a script bitmap may have; beyond them error 31 "dimensions
// are too large" is raised before anything is allocated.
constexpr int64_t max_image_side = 32767;
constexpr int64_t max_image_pixels = int64_t(1) << 28;
void check_image_size(xvm* vm, int64_t width, int64_t height);

}  // namespace vks
