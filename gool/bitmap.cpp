// Bitmaps: construction and the live list, pixel access, copies, blits and blends, fills and the
// orientation steps.
#include "gool/bitmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "gool/image_writer.h"
#include "gool/live_bitmaps.h"
#include "gool/picture_cache.h"
#include "gool/pixel_lock.h"

namespace gool {

namespace {
std::atomic<int32_t> bitmap_serials{0};
}  // namespace

namespace {
// The part of a blit that lies inside both views: source and destination corners and the size.
struct blit_area {
  int64_t sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
};

bool clip_blit(const pixel_view_t& dst, geom::point_t<int> at, const pixel_view_t& src,
               geom::rect_t<int> from, blit_area& a) {
  if (!dst.pixels || !src.pixels) return false;
  a.sx = std::max(from.left, 0);
  a.sy = std::max(from.top, 0);
  a.w = std::min<int64_t>(from.right, int64_t(src.width) - 1) - a.sx + 1;
  a.h = std::min<int64_t>(from.bottom, int64_t(src.height) - 1) - a.sy + 1;
  a.dx = at.x;
  a.dy = at.y;
  if (a.dx < 0) a.w += a.dx, a.dx = 0;
  if (a.dy < 0) a.h += a.dy, a.dy = 0;
  a.w = std::min<int64_t>(a.w, dst.width - a.dx);
  a.h = std::min<int64_t>(a.h, dst.height - a.dy);
  return a.w > 0 && a.h > 0;
}
}  // namespace

bool blit_pixels(pixel_view_t dst, geom::point_t<int> at, pixel_view_t src,
                 geom::rect_t<int> from) {
  blit_area a;
  if (!clip_blit(dst, at, src, from, a)) return false;
  // Within one bitmap the areas may overlap: rows go bottom-up when moving down, and memmove
  // copies each row.
  bool up = src.pixels == dst.pixels && a.dy > a.sy;
  for (int64_t k = 0; k < a.h; ++k) {
    int64_t y = up ? a.h - 1 - k : k;
    std::memmove(dst.pixels + (a.dy + y) * dst.width + a.dx,
                 src.pixels + (a.sy + y) * src.width + a.sx, size_t(a.w) * sizeof(argb));
  }
  return true;
}

bitmap::bitmap(geom::point_t<int> size, bool alpha_, bool initialise)
    : bitmap(size, alpha_, initialise, false) {}

bitmap::bitmap(geom::point_t<int> size, bool alpha_, bool initialise, bool link_always)
    : width(size.x), height(size.y), alpha(alpha_) {
  serial = bitmap_serials.fetch_add(1, std::memory_order_relaxed) + 1;
  if (initialise) pixels();
  if (link_always || (width >= 1 && height >= 1)) link_live_bitmap(this);
}

bitmap::~bitmap() {
  // Off the list first, so that a walk dropping every bitmap's caches never meets this one.
  unlink_live_bitmap(this);
  leave_cache();
  bitmap::drop_caches();
  reset_filtered_ring();
  mirrored_copy = nullptr;
  transposed_copy = nullptr;
}

const void* bitmap::tag() {
  static const char t = 0;
  return &t;
}

tool::handle<bitmap> bitmap::copy_of(const bitmap& other) {
  // Decoding given-back pixels again changes nothing the caller can see.
  const_cast<bitmap&>(other).ensure_decoded();
  tool::handle<bitmap> b(new bitmap({other.width, other.height}, other.alpha, false, true));
  b->pix = tool::array<argb>(other.pix.as_slice());  // its own block
  return b;
}

size_t bitmap::pixel_total() const {
  if (width <= 0 || height <= 0) return 0;
  return size_t(width) * size_t(height);
}

argb* bitmap::pixels() {
  ensure_decoded();
  if (pix.size() == 0 && pixel_total() != 0) {
    pix.size(ptrdiff_t(pixel_total()));
    std::fill(pix.begin(), pix.end(), blank_pixel());
  }
  return pix.head();
}

argb* bitmap::row(int y) {
  ensure_decoded();
  if (y < 0 || y >= height || !is_valid() || pix.size() == 0) return nullptr;
  return pix.head() + size_t(y) * size_t(width);
}

pixel_view_t bitmap::pixel_view() {
  ensure_decoded();
  if (!is_valid() || pix.size() == 0) return {};
  return {pix.head(), width, height};
}

tool::handle<image> bitmap::make_blank(geom::point_t<int> size) {
  return tool::handle<image>(new bitmap(size, alpha, true));
}

tool::handle<bitmap> bitmap::to_bitmap(const void*, geom::point_t<int>) { return this; }

bool bitmap::solid_color(geom::rect_t<int> area, argb& out) {
  geom::rect_t<int> r = area & geom::rect_t<int>(0, 0, width - 1, height - 1);
  if (r.empty()) {
    out = 0;
    return true;
  }
  if (!is_valid()) return false;
  const argb* p = pixels();
  argb first = p[size_t(r.top) * size_t(width) + size_t(r.left)];
  for (int y = r.top; y <= r.bottom; ++y) {
    const argb* line = p + size_t(y) * size_t(width);
    for (int x = r.left; x <= r.right; ++x)
      if (line[x] != first) return false;
  }
  out = first;
  return true;
}

void bitmap::drop_caches() {
  image::drop_caches();
  reset_filtered_ring();
  platform_bitmap = nullptr;
}

void bitmap::reset_filtered_ring() {
  filtered_entry dropped[filtered_ring_size];
  {
    // The walk over live bitmaps drops caches from another thread under this lock.
    tool::critical_section::lock guard(pixel_lock());
    for (int i = 0; i < filtered_ring_size; ++i) std::swap(dropped[i], filtered_ring[i]);
    filtered_read = filtered_write = filtered_count = 0;
    filtered_full = false;
  }
}  // the copies are released here, outside the lock

tool::handle<image> bitmap::filtered(image_filter* chain) {
  if (!chain) return this;
  {
    tool::critical_section::lock guard(pixel_lock());
    for (int k = 1; k <= filtered_count; ++k) {
      const filtered_entry& e =
          filtered_ring[(filtered_write - k + filtered_ring_size) % filtered_ring_size];
      if (chain_equal(e.chain.ptr(), chain)) return tool::handle<image>(e.copy.ptr());
    }
  }
  tool::handle<bitmap> copy = copy_of(*this);
  for (image_filter* f = chain; f; f = f->next.ptr()) f->apply(*copy);
  filtered_entry replaced;
  {
    tool::critical_section::lock guard(pixel_lock());
    filtered_entry& slot = filtered_ring[filtered_write];
    std::swap(replaced, slot);
    slot.chain = chain;
    slot.copy = copy;
    filtered_write = (filtered_write + 1) % filtered_ring_size;
    if (filtered_full) {
      filtered_read = (filtered_read + 1) % filtered_ring_size;
    } else {
      ++filtered_count;
      filtered_full = filtered_count == filtered_ring_size;
    }
  }
  return tool::handle<image>(copy.ptr());
}

void bitmap::fill(argb straight_colour) {
  tool::critical_section::lock guard(pixel_lock());
  argb p = gool::premultiply(straight_colour);
  ensure_decoded();
  if (pix.size() != pixel_total() || pix.size() == 0) return;
  std::fill(pix.begin(), pix.end(), p);
  bump_generation();
}

tool::handle<image> bitmap::mirrored() {
  if (!mirrored_copy) {
    tool::handle<bitmap> m = copy_of(*this);
    m->flip_horizontal();
    mirrored_copy = m;
  }
  return tool::handle<image>(mirrored_copy.ptr());
}

tool::handle<image> bitmap::transposed() {
  if (!transposed_copy) {
    tool::handle<bitmap> t = copy_of(*this);
    t->transpose();
    transposed_copy = t;
  }
  return tool::handle<image>(transposed_copy.ptr());
}

tool::bytes bitmap::source_bytes() {
  if (source.size() != 0 && format != format_platform) return source.as_slice();
  tool::array<tool::byte> encoded;
  if (png_writer(encoded).write(*this, 0) == 0) return {};
  // The encoding replaces the bytes a cached picture decodes again from: its pixels stay.
  keep_pixels();
  source = encoded;
  format = format_png;
  return source.as_slice();
}

void bitmap::copy_rect(bitmap& src, geom::point_t<int> at, geom::rect_t<int> from) {
  blit_pixels(pixel_view(), at, src.pixel_view(), from);
  bump_generation();
}

void bitmap::blend_rect(bitmap& src, geom::point_t<int> at, geom::rect_t<int> from) {
  pixel_view_t d = pixel_view(), s = src.pixel_view();
  blit_area a;
  if (clip_blit(d, at, s, from, a)) {
    for (int64_t y = 0; y < a.h; ++y) {
      const argb* sp = s.pixels + (a.sy + y) * s.width + a.sx;
      argb* dp = d.pixels + (a.dy + y) * d.width + a.dx;
      for (int64_t x = 0; x < a.w; ++x) {
        uint32_t keep = 255 - pixel_alpha(sp[x]);
        auto mix = [keep](uint32_t sc, uint32_t dc) {
          return std::min<uint32_t>(255, sc + dc * keep / 255);
        };
        argb o = dp[x];
        dp[x] = make_pixel(255 - (255 - pixel_alpha(o)) * keep / 255,
                           mix(pixel_red(sp[x]), pixel_red(o)),
                           mix(pixel_green(sp[x]), pixel_green(o)),
                           mix(pixel_blue(sp[x]), pixel_blue(o)));
      }
    }
  }
  bump_generation();
}

void bitmap::premultiply() {
  keep_pixels();
  argb* p = pixels();
  size_t n = pix.size();
  if (alpha)
    for (size_t i = 0; i < n; ++i) p[i] = gool::premultiply(p[i]);
  else
    for (size_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
}

void bitmap::flip_horizontal() {
  keep_pixels();
  if (!is_valid()) return;
  for (int y = 0; y < height; ++y) {
    argb* line = row(y);
    std::reverse(line, line + width);
  }
}

void bitmap::flip_vertical() {
  tool::critical_section::lock guard(pixel_lock());
  keep_pixels();
  if (!is_valid() || pix.size() == 0) return;
  for (int j = 0; j < height - 1 - j; ++j)
    std::swap_ranges(row(j), row(j) + width, row(height - 1 - j));
}

void bitmap::transpose() {
  keep_pixels();
  if (!is_valid() || pix.size() == 0) return;
  tool::array<argb> t;
  t.size(ptrdiff_t(pix.size()));
  const argb* p = pix.head();
  // Old (x, y) lands at new (y, x); the new width is the old height.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) t[size_t(x) * size_t(height) + size_t(y)] = p[size_t(y) * size_t(width) + size_t(x)];
  std::swap(width, height);
  pix = t;
}

}  // namespace gool
