// Styled, laid-out elements for the box decoration painters, and a recording surface that also
// keeps the dash lengths and periods it was asked for.
#pragma once

#include <string>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/layout/layout_fixture.h"

namespace decor_test {

// A page whose body holds one <div id=e> with the given inline style.
struct styled {
  layout_test::page pg;
  html::current_view_scope scope;
  html::element* e;
  explicit styled(const std::string& style, const std::string& extra_css = "")
      : pg("<html><head><style>html, body { margin: 0; padding: 0 } " + extra_css +
           "</style></head><body><div id=e style='" + style + "'></div></body></html>"),
        scope(pg.view()) {
    pg.lay_out();
    pg.view()->client_size = {400, 300};
    pg.doc()->layout_at_size(pg.view(), {400, 300});
    e = pg.find("e");
  }
  html::view* view() { return pg.view(); }
  const html::style& style() { return *e->used_style(pg.view(), nullptr, 1); }
  // The element's used style made private, so that a test can set its layers.
  html::style& own_style(html::element* of = nullptr) {
    html::element* t = of ? of : e;
    t->used_style(pg.view(), nullptr, 1);
    if (!t->used_->is_private) t->used_ = html::style::make_private(t->computed_);
    return *t->used_;
  }
};

class dash_recorder : public gool_test::recording_graphics {
 public:
  using recording_graphics::recording_graphics;
  void draw_v_dashes(gool::rect r, gool::argb c, int dash, int period, int* offset) override {
    calls.push_back("v_dashes " + gool_test::box(r) + " " + gool_test::hex(c) + " " + std::to_string(dash) + "/" +
                    std::to_string(period) + " @" + std::to_string(*offset));
  }
  void draw_h_dashes(gool::rect r, gool::argb c, int dash, int period, int* offset) override {
    calls.push_back("h_dashes " + gool_test::box(r) + " " + gool_test::hex(c) + " " + std::to_string(dash) + "/" +
                    std::to_string(period) + " @" + std::to_string(*offset));
  }
};

}  // namespace decor_test
