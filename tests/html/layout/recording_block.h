// A block class for painting and hit-testing tests: its paint records "name@x,y" in a log (its
// outline pass "name.outlines@x,y" when `log_outlines` is set) and, for the elements named in
// `outlined`, counts a pending outline on the surface as painting an outlined element does; its
// position and border box come from the layout data's x, y, width and height, so tests place
// boxes by hand. Every border-box query is counted per element name (`probes`).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "gool/graphics.h"
#include "html/dom/block.h"
#include "html/dom/layout_data.h"
#include "tests/html/layout/layout_fixture.h"

class recording_block : public html::block_vertical_class {
 public:
  static const recording_block& instance() {
    static const recording_block cls;
    return cls;
  }
  static inline std::vector<std::string> log;
  static inline std::vector<std::string> probes;
  static inline bool log_outlines = false;
  // Elements whose paint counts a pending outline, as painting an element with an outline does.
  static inline std::vector<std::string> outlined;
  static std::string joined() {
    std::string out;
    for (const std::string& s : log) out += (out.empty() ? "" : " ") + s;
    return out;
  }

  bool paint(html::element* self, html::view*, gool::graphics* g, gool::geom::point_t<int> at, bool) const override {
    std::string name = layout_test::name_of(self);
    log.push_back(name + "@" + std::to_string(at.x) + "," + std::to_string(at.y));
    if (g && std::find(outlined.begin(), outlined.end(), name) != outlined.end()) g->add_pending_outline();
    return false;
  }
  void paint_outlines(html::element* self, html::view*, gool::graphics*, gool::geom::point_t<int> at, bool, bool,
                      bool) const override {
    if (log_outlines)
      log.push_back(layout_test::name_of(self) + ".outlines@" + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  gool::geom::point_t<int> position(html::element* self) const override { return {self->ldata->x, self->ldata->y}; }
  gool::geom::rect_t<int> border_box(html::element* self, html::view*, int kind) const override {
    probes.push_back(layout_test::name_of(self));
    const html::layout_data* d = self->ldata.ptr();
    int x = kind == 0 ? 0 : d->x, y = kind == 0 ? 0 : d->y;
    return {x, y, x + d->width - 1, y + d->height - 1};
  }
};
