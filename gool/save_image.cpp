// Choosing the writer by format code.
#include "gool/image.h"
#include "gool/image_writer.h"

namespace gool {

size_t save_image(image& picture, tool::array<tool::byte>& output, int format, int quality) {
  switch (format) {
    case format_png: return png_writer(output).write(picture, quality);
    case format_jpeg: return jpg_writer(output).write(picture, quality);
    case format_webp: return webp_writer(output).write(picture, quality);
    default: return 0;
  }
}

}  // namespace gool
