// Pages for the container tests: the style and body laid out at a size (html and body without
// margins), boxes read back as "x,y wxh" (content box in the layout parent), and a block class
// whose baseline metrics come from a table, so rows can be tested against given ascents.
#pragma once

#include <map>
#include <string>

#include "html/dom/block.h"
#include "html/dom/layout_data.h"
#include "html/view/view.h"
#include "tests/html/layout/layout_fixture.h"

namespace layout_test {

struct box_page : page {
  box_page(const std::string& style, const std::string& body, int width = 300, int height = 600)
      : page("<html><head><style>html, body { margin: 0; padding: 0 } " + style + "</style></head><body>" + body +
             "</body></html>") {
    lay_out();
    relayout(width, height);
  }
  void relayout(int width, int height) {
    html::current_view_scope scope(view());
    doc()->layout_at_size(view(), {width, height});
  }
  html::layout_data& d(const char* id) { return *find(id)->ldata; }
  std::string box(const char* id) {
    html::layout_data& x = d(id);
    return std::to_string(x.x) + "," + std::to_string(x.y) + " " + std::to_string(x.width) + "x" +
           std::to_string(x.height);
  }
};

// A vertical block whose ascent and descent are given per element id.
class metrics_block : public html::block_vertical_class {
 public:
  static const metrics_block& instance() {
    static const metrics_block cls;
    return cls;
  }
  static inline std::map<std::string, std::pair<int, int>> metrics;  // id -> ascent, descent
  void baseline_metrics(html::element* self, html::view*, int& ascent, int& descent, int& total) const override {
    auto [a, d] = metrics[name_of(self)];
    ascent = a, descent = d, total = a + d;
  }
  bool inline_box_metrics(html::element* self, html::view* v, int& above, int& below, int& height) const override {
    baseline_metrics(self, v, above, below, height);
    return true;
  }
};

// Forgets a container's measures so that its next passes lay it out again.
inline void forget_measures(html::element* e) {
  html::layout_data& d = *e->ldata;
  d.min_content_width = d.max_content_width = html::layout_data::not_set;
  d.min_content_height = d.max_content_height = html::layout_data::not_set;
  d.client_width = d.client_height = -1;
}

}  // namespace layout_test
