// The shell query of a file's picture over the window layer's shell images, and its pool task.
#include "mswin/shell_image.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "gool/image.h"
#include "mswin/system_metrics.h"
#include "pal/display.h"
#include "pal/shell_image.h"
#include "tool/utf8.h"

namespace mswin {

namespace {

// Files past this size are not read for a thumbnail of their own.
constexpr std::streamoff max_decoded_file = 64 << 20;

// The premultiplied pixels fitted so that the longer side is the edge, each new pixel the
// average of the source area it covers (a source pixel partly covered counts by its share). In
// units of 1 / (new width) source pixels across and 1 / (new height) down, every share is whole.
tool::handle<gool::bitmap> fitted(gool::bitmap& source, int edge) {
  const int sw = source.size().x, sh = source.size().y;
  const int dw = sw >= sh ? edge : std::max(1, int((int64_t(sw) * edge + sh / 2) / sh));
  const int dh = sh >= sw ? edge : std::max(1, int((int64_t(sh) * edge + sw / 2) / sw));
  tool::handle<gool::bitmap> out(new gool::bitmap({dw, dh}, true, false));
  gool::argb* to = out->pixels();
  const gool::argb* from = source.pixels();
  if (!to || !from) return nullptr;
  // The share of source pixel s (of `d` units) in new pixel i (of `s_count` units).
  auto share = [](int64_t i, int64_t s, int64_t d, int64_t s_count) {
    const int64_t lo = std::max(i * s_count, s * d), hi = std::min((i + 1) * s_count, (s + 1) * d);
    return std::max<int64_t>(0, hi - lo);
  };
  for (int y = 0; y < dh; ++y) {
    const int sy0 = int(int64_t(y) * sh / dh), sy1 = int(std::min<int64_t>(sh, (int64_t(y + 1) * sh + dh - 1) / dh));
    for (int x = 0; x < dw; ++x) {
      const int sx0 = int(int64_t(x) * sw / dw), sx1 = int(std::min<int64_t>(sw, (int64_t(x + 1) * sw + dw - 1) / dw));
      uint64_t sum[4] = {0, 0, 0, 0}, weight = 0;
      for (int sy = sy0; sy < sy1; ++sy) {
        const int64_t wy = share(y, sy, dh, sh);
        for (int sx = sx0; sx < sx1; ++sx) {
          const uint64_t w = uint64_t(wy * share(x, sx, dw, sw));
          const gool::argb p = from[size_t(sy) * size_t(sw) + size_t(sx)];
          for (int c = 0; c < 4; ++c) sum[c] += w * ((p >> (8 * c)) & 0xFF);
          weight += w;
        }
      }
      gool::argb q = 0;
      for (int c = 0; c < 4 && weight; ++c) q |= gool::argb((sum[c] + weight / 2) / weight) << (8 * c);
      to[size_t(y) * size_t(dw) + size_t(x)] = q;
    }
  }
  return out;
}

// The file's own picture, read by the engine's image readers and fitted to the edge; null when it
// is no raster picture they read. Vector pictures are left to the icon: drawing them needs a surface.
tool::handle<gool::bitmap> decoded_thumbnail(const std::string& path, int edge) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff length = in.tellg();
  if (length <= 0 || length > max_decoded_file) return nullptr;
  tool::array<tool::byte> bytes;
  if (!bytes.try_size(ptrdiff_t(length))) return nullptr;
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.head()), length)) return nullptr;
  tool::handle<gool::image> picture = gool::image::create_from_bytes(bytes.as_slice(), tool::chars());
  if (!picture || picture->is_vector()) return nullptr;
  const gool::geom::point_t<int> size = picture->size();
  if (size.x <= 0 || size.y <= 0) return nullptr;
  tool::handle<gool::bitmap> pixels = picture->to_bitmap(nullptr, size);
  if (!pixels || pixels->size() != size) return nullptr;
  return fitted(*pixels, edge);
}

}  // namespace

bool shell_image(tool::wchars path, int size, tool::handle<gool::bitmap>& image) {
  if (size < 0 || size > pal::shell_image_max_edge) return false;
  // The small icon follows the screen's resolution, as the small-icon metric does.
  const bool icon_only = size == 0;
  const int edge = icon_only ? scaled_metric(SM_CXSMICON, pal::display().resolution().x) : size;
  tool::string utf8 = tool::to_utf8(path);
  const std::string file(utf8.c_str(), utf8.size());
  pal::decoded_picture picture;
  // A thumbnail is the cached one, else the file's own picture, else the icon of its type.
  pal::shell_image_result made = pal::shell_image_result::failed;
  if (!icon_only) {
    made = pal::shell_image(file, edge, pal::shell_image_kind::cached_thumbnail, picture);
    if (made == pal::shell_image_result::no_item) {
      image = nullptr;
      return true;
    }
    if (made != pal::shell_image_result::made) {
      if (tool::handle<gool::bitmap> own = decoded_thumbnail(file, edge)) {
        image = own;
        return true;
      }
    }
  }
  if (made != pal::shell_image_result::made) made = pal::shell_image(file, edge, pal::shell_image_kind::icon, picture);
  switch (made) {
    case pal::shell_image_result::no_item: image = nullptr; return true;
    case pal::shell_image_result::failed: return false;
    case pal::shell_image_result::made: break;
  }
  tool::handle<gool::bitmap> b(new gool::bitmap({picture.width, picture.height}, true, false));
  if (!b->pixel_array().try_size(ptrdiff_t(picture.pixels.size()))) return false;
  std::memcpy(b->pixel_array().head(), picture.pixels.data(), picture.pixels.size() * sizeof(uint32_t));
  image = b;
  return true;
}

shell_image_task::shell_image_task(tool::wchars path, int size, html::load_file_thumbnail_callback* requester)
    : requester(requester), path(path), size(size) {}

void shell_image_task::run() {
  tool::handle<gool::bitmap> image;
  try {
    if (!shell_image(path.view(), size, image)) image = nullptr;
  } catch (...) {
    image = nullptr;  // every failure delivers null
  }
  deliver(image);
}

void shell_image_task::on_done() {
  if (cancelled()) deliver(nullptr);
}

void shell_image_task::deliver(tool::handle<gool::bitmap> image) {
  if (delivered.exchange(true) || !requester) return;
  // Nothing may leave a pool thread: what the requester throws ends here.
  try {
    requester->on_image(image);
  } catch (...) {
  }
}

bool start_shell_image_task(tool::wchars path, int size, html::load_file_thumbnail_callback* requester) {
  tool::handle<shell_image_task> t(new shell_image_task(path, size, requester));
  return t->start();
}

}  // namespace mswin
