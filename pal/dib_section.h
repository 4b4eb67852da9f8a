// pal::dib_section: stands in for a 32-bit top-down DIB section and its memory device context: an
// owned, zeroed buffer of B, G, R, A rows (stride width x 4) and, on first request, a cairo
// context drawing into that same memory (ARGB32 has this byte order on little-endian machines).
// pal::bitmap_object is what a platform bitmap handle offers to readers of its pixels.
#pragma once

#include <cstddef>
#include <cstdint>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace pal {

class bitmap_object {
 public:
  virtual ~bitmap_object() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Copies the pixels as 32-bit words, rows top to bottom, into out (width x height words).
  // False when the object holds no pixels.
  virtual bool read_rows(uint32_t* out) const = 0;
};

class dib_section : public bitmap_object {
 public:
  static constexpr int max_side = 1 << 16;

  // A failed creation (a side below 1 or above max_side, no memory) leaves bits() null.
  dib_section(int width, int height);
  ~dib_section() override;
  dib_section(const dib_section&) = delete;
  dib_section& operator=(const dib_section&) = delete;

  int width() const override { return w; }
  int height() const override { return h; }
  int stride() const { return w * 4; }
  uint8_t* bits() const { return mem; }
  bool read_rows(uint32_t* out) const override;

  // The drawing context over the pixels, made on first request; null when there are no pixels.
  cairo_t* context();
  bool has_context() const { return cr != nullptr; }

 private:
  int w = 0, h = 0;
  uint8_t* mem = nullptr;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};

}  // namespace pal
