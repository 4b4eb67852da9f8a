// gool::dib32: a 32-bit top-down DIB section (rows of B, G, R, A, stride width x 4, zeroed at
// creation) with its drawing context made on first request, and the conversions between it and
// gool::bitmap.
#pragma once

#include <cstdint>
#include <memory>

#include "gool/geom.h"
#include "pal/dib_section.h"
#include "tool/resource.h"

namespace gool {

class dib32 : public tool::resource {
 public:
  explicit dib32(geom::point_t<int> size);

  int width() const { return section.width(); }
  int height() const { return section.height(); }
  int stride() const { return section.stride(); }
  // The pixel memory, null when creation failed.
  uint8_t* bits() const { return section.bits(); }
  // The drawing context over the pixels, made on first request.
  cairo_t* dc() { return section.context(); }
  bool has_dc() const { return section.has_context(); }
  pal::dib_section& platform_section() { return section; }

 private:
  pal::dib_section section;
};

}  // namespace gool
