// The WebP writer over libwebp: quality 0 is lossless (effort factor 70), any other quality lossy
// at that quality (clamped to 0-100). Pixels are un-premultiplied B, G, R, A words.
#include <webp/encode.h>

#include <algorithm>
#include <vector>

#include "gool/bitmap.h"
#include "gool/image_writer.h"

namespace gool {

size_t webp_writer::write(image& picture, int quality) {
  if (!picture.is_bitmap()) return 0;
  pixel_view_t view = static_cast<bitmap&>(picture).pixel_view();
  if (!view.pixels) return 0;
  size_t count = size_t(view.width) * size_t(view.height);
  std::vector<uint32_t> straight(count);
  for (size_t i = 0; i < count; ++i) straight[i] = unpremultiply(view.pixels[i]);

  WebPConfig config;
  if (!WebPConfigInit(&config)) return 0;
  if (quality == 0) {
    config.lossless = 1;
    config.quality = 70;
  } else {
    config.quality = float(std::clamp(quality, 0, 100));
  }
  WebPPicture pic;
  if (!WebPPictureInit(&pic)) return 0;
  pic.use_argb = config.lossless;
  pic.width = view.width;
  pic.height = view.height;
  WebPMemoryWriter sink;
  WebPMemoryWriterInit(&sink);
  pic.writer = WebPMemoryWrite;
  pic.custom_ptr = &sink;
  size_t written = 0;
  if (WebPPictureImportBGRA(&pic, reinterpret_cast<const uint8_t*>(straight.data()), view.width * 4) &&
      WebPEncode(&config, &pic)) {
    out.append(sink.mem, sink.size);
    written = sink.size;
  }
  WebPPictureFree(&pic);
  WebPMemoryWriterClear(&sink);
  return written;
}

}  // namespace gool
