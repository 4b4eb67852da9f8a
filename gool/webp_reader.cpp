// The WebP reader over libwebp: size and alpha from the feature query, pixels decoded as B, G, R, A
// straight into the bitmap, then premultiplied when the picture has alpha.
#include <webp/decode.h>

#include <new>

#include "gool/bitmap.h"
#include "gool/image_limits.h"
#include "gool/image_reader.h"

namespace gool {

tool::handle<image> webp_reader::decode() {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(bytes, length, &features) != VP8_STATUS_OK) return nullptr;
  if (features.width <= 0 || features.height <= 0) return nullptr;
  if (!pixel_budget().take(features.width, features.height)) return nullptr;
  tool::handle<bitmap> b(new bitmap({features.width, features.height}, features.has_alpha != 0, false));
  size_t count = size_t(features.width) * size_t(features.height);
  // The pixels are left unfilled: the decoder writes every one, and a header that announces far
  // more pixels than its few bytes hold fails at once instead of after a gigabyte of zeros.
  uint8_t* out = nullptr;
  try {
    out = reinterpret_cast<uint8_t*>(b->pixel_array().append_moved(count));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (!WebPDecodeBGRAInto(bytes, length, out, count * 4, features.width * 4)) return nullptr;
  b->premultiply();  // with alpha premultiplies; without, sets every alpha byte to 255
  return tool::handle<image>(b.ptr());
}

}  // namespace gool
