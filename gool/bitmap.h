// gool::bitmap: a raster image of 32-bit premultiplied pixels (bytes B, G, R, A), rows top to
// bottom without gaps, with a generation counter raised by every pixel change that can reach a
// bitmap already drawn. Every bitmap of at least 1 x 1 (and every copy) is on the list of live
// bitmaps from construction to destruction. A decoded picture may sit in the picture cache
// (picture_cache.h): every pixel accessor below decodes given-back pixels again first.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "gool/argb.h"
#include "gool/geom.h"
#include "gool/image.h"
#include "gool/image_filter.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/l2elem.h"

namespace pal {
class bitmap_object;
class dib_section;
struct cursor_value;
}

namespace gool {

class dib32;

// Pixels seen from outside a bitmap: the first pixel, the width and the height (stride = width).
struct pixel_view_t {
  argb* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// Copies the source rectangle (inclusive, its right and bottom lowered to the source's last column
// and row) so that its first column and row land at the destination point. A negative source left
// or top is raised to 0 and a negative destination coordinate is raised to 0, each without moving
// the other side; the size shrinks by what was cut, and columns and rows beyond the destination's
// right or bottom are not copied. Nothing outside either view is read or written. Answers false
// when nothing was copied.
bool blit_pixels(pixel_view_t dst, geom::point_t<int> at, pixel_view_t src, geom::rect_t<int> from);

class bitmap : public image, public tool::l2elem<bitmap> {
 public:
  // With `initialise` the pixels are allocated at once: 0 with alpha, opaque black without.
  bitmap(geom::point_t<int> size, bool alpha, bool initialise = true);
  ~bitmap() override;

  // A new bitmap with its own copy of the other's pixels, size and alpha flag; always on the live
  // list. Format, URL, source bytes and caches are not copied.
  static tool::handle<bitmap> copy_of(const bitmap& other);
  // The DIB's pixels taken as straight alpha and premultiplied (with alpha), or made opaque.
  static tool::handle<bitmap> bitmap_from_dib(dib32& dib, bool alpha);
  // A platform bitmap's pixels: taken as premultiplied (with alpha), or made opaque.
  static tool::handle<bitmap> from_hbitmap(const pal::bitmap_object& source, bool alpha);

  // ---- Conversions for the window layer (bitmap_icons.cpp)
  // A cursor value of this picture in straight alpha with the hot spot.
  pal::cursor_value create_hicon(geom::point_t<int> hot_spot);
  // A 32-bit section of the picture's premultiplied pixels, owned by the caller: a bitmap's own
  // pixels, anything else drawn at (0, 0) over opaque black by the application's bitmap surface.
  // Null when there is nothing to copy.
  static std::unique_ptr<pal::dib_section> to_clipboard_dib(image& picture);
  // The system arrow cursor as a bitmap with its hot spot, from the window layer's driver.
  static tool::handle<bitmap> from_arrow_cursor(geom::point_t<int>& hot_spot);
  // The driver answering from_arrow_cursor: the desktop theme's "default" cursor, or the built-in
  // "arrow.cur" where the display has no cursor theme (headless).
  using arrow_cursor_driver = tool::handle<bitmap> (*)(geom::point_t<int>& hot_spot);
  static arrow_cursor_driver arrow_driver;

  static const void* tag();
  const void* type_tag() const override { return tag(); }
  void* interface_of(const void* t) override {
    return t == tag() || t == image::tag() ? this : nullptr;
  }
  tool::chars type_name() const override { return "bitmap"; }

  tool::handle<image> make_blank(geom::point_t<int> size) override;
  bool is_valid() const override { return pixels_given_back || pix.size() == pixel_total(); }
  bool has_alpha() const override { return alpha; }
  tool::handle<bitmap> to_bitmap(const void* viewer, geom::point_t<int> size) override;
  bool solid_color(geom::rect_t<int> area, argb& out) override;
  geom::point_t<int> size() const override { return {width, height}; }
  void drop_caches() override;
  void fill(argb straight_colour) override;
  bool is_bitmap() const override { return true; }
  // A copy with the chain applied, kept for the bitmap's last eight chains: an equal chain
  // (searched newest first) answers its kept copy; the bitmap itself never changes.
  tool::handle<image> filtered(image_filter* chain) override;
  tool::handle<image> mirrored() override;
  tool::handle<image> transposed() override;
  uint32_t generation() const override { return uint32_t(gen.load(std::memory_order_acquire)); }
  // The kept source bytes when they have a format; otherwise the pixels encoded as PNG once,
  // kept as the source with format 1. Empty when the pixels cannot be encoded.
  tool::bytes source_bytes() override;
  virtual pixel_view_t pixel_view();

  // The pixels, allocated and initialised on first use (0 with alpha, opaque black without).
  argb* pixels();
  // Pixels given back to the picture cache count as held: the next access decodes them again.
  size_t pixel_count() const { return pixels_given_back ? pixel_total() : pix.size(); }
  // The array itself, for installing decoded pixels.
  tool::array<argb>& pixel_array() {
    ensure_decoded();
    return pix;
  }
  // Row y (width pixels), or null when y is outside or no pixels are allocated.
  argb* row(int y);

  // Takes the bitmap out of the picture cache for good: what is about to change its pixels may not
  // raise the generation, so they can no longer be given back and decoded again.
  void keep_pixels();

  // Marks a change of the pixels that drawn copies must pick up.
  void bump_generation() { gen.fetch_add(1, std::memory_order_acq_rel); }

  // Copies the source rectangle to the point (blit_pixels' clipping) and bumps the generation.
  void copy_rect(bitmap& src, geom::point_t<int> at, geom::rect_t<int> from);
  // Blends the source rectangle over the pixels at the point: colour c = s + d * (255 - a) / 255,
  // alpha 255 - (255 - d_alpha) * (255 - a) / 255, with a the source alpha; bumps the generation.
  void blend_rect(bitmap& src, geom::point_t<int> at, geom::rect_t<int> from);

  // Straight to premultiplied alpha (with alpha), or every alpha byte 255 (without).
  void premultiply();
  // The orientation steps, run before a new bitmap is first drawn: no generation change.
  void flip_horizontal();
  void flip_vertical();
  void transpose();

  int width = 0;
  int height = 0;
  bool alpha = false;
  int32_t serial = 0;
  // The platform's own copy of the pixels and the generation it was made from.
  tool::handle<tool::resource> platform_bitmap;
  int32_t platform_generation = 0;

 protected:
  bitmap(geom::point_t<int> size, bool alpha, bool initialise, bool link_always);

 private:
  friend struct picture_cache;
  tool::array<argb> pix;
  std::atomic<int32_t> gen{0};
  // The picture cache's record (picture_cache.cpp), changed under the pixel lock: whether the
  // bitmap is in the cache, whether its pixels were given back, the generation its decoded pixels
  // had, and its neighbours on the cache's list from least to most recently used.
  std::atomic<bool> cached{false};
  bool pixels_given_back = false;
  int32_t decoded_generation = 0;
  bitmap* older = nullptr;
  bitmap* newer = nullptr;
  // For a cached bitmap: marks it as just used and decodes given-back pixels again.
  void ensure_decoded();
  // Out of the cache without decoding: the bitmap is going away.
  void leave_cache();
  // The filtered copies: a ring of eight {chain, copy} entries.
  struct filtered_entry {
    tool::handle<image_filter> chain;
    tool::handle<bitmap> copy;
  };
  static constexpr int filtered_ring_size = 8;
  filtered_entry filtered_ring[filtered_ring_size];
  int filtered_read = 0;
  int filtered_write = 0;
  int filtered_count = 0;
  bool filtered_full = false;
  void reset_filtered_ring();

  tool::handle<bitmap> mirrored_copy;
  tool::handle<bitmap> transposed_copy;

  size_t pixel_total() const;
  argb blank_pixel() const { return alpha ? 0 : 0xFF000000u; }
};

}  // namespace gool
