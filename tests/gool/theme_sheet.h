// A sheet of all 215 theme parts for pictures: in part-number order, row by row, each in its cell
// at its natural size (cells of 68 × 68) or at 200 × 30 (cells of 204 × 34), on a light grey ground
// that shows through transparent pixels.
#pragma once

#include "gool/graphics.h"
#include "gool/theme.h"
#include "gool/theme_part_table.h"

namespace gool_test {

struct theme_sheet {
  bool natural;
  int columns() const { return natural ? 15 : 5; }
  gool::point cell() const { return natural ? gool::point{68, 68} : gool::point{204, 34}; }
  gool::point size() const {
    int rows = (gool::theme_part_count + columns() - 1) / columns();
    return {columns() * cell().x, rows * cell().y};
  }
  void draw(gool::graphics& g, gool::theme& t) const {
    g.fill_rect(0xFFD8D8D8u, gool::rect({0, 0}, size()));
    for (int n = 1; n <= gool::theme_part_count; ++n) {
      tool::handle<gool::image> part = t.part_image(n);
      if (!part) continue;
      gool::point at{((n - 1) % columns()) * cell().x + 2, ((n - 1) / columns()) * cell().y + 2};
      gool::point s = natural ? part->size() : gool::point{200, 30};
      s = {std::min(s.x, cell().x - 4), std::min(s.y, cell().y - 4)};
      if (s.x > 0 && s.y > 0) part->draw_pixels(g, gool::rect(at, s), gool::rect({0, 0}, part->size()), 255);
    }
  }
};

}  // namespace gool_test
