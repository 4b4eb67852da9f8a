// SVG pages for the tests: a laid-out page whose view makes recording paths, the root painted
// into a recording surface, and an element's path, brushes and hit tests read back.
#pragma once

#include <string>

#include "gool/application.h"
#include "html/dom/element.h"
#include "html/svg/svg_element.h"
#include "html/svg/svg_root.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/layout/container_fixture.h"

namespace svg_test {

// A graphics application that only makes recording paths.
class path_app : public gool::application {
 public:
  tool::handle<gool::path> create_path() override { return new gool_test::recording_path(); }
};

struct svg_page : layout_test::box_page {
  tool::handle<path_app> app{new path_app()};
  explicit svg_page(const std::string& body, int width = 300, int height = 300) : box_page("svg { display: block }", body, width, height) {
    view()->graphics_app = app.ptr();
  }
  ~svg_page() { view()->graphics_app = nullptr; }

  html::svg_element_layout_data* data(const char* id) {
    html::element* e = find(id);
    html::current_view_scope scope(view());
    html::block_svg_element_class::update_geometry(view(), e);
    return html::block_svg_element_class::data_of(e);
  }
  // The recorded path operations of the element, joined by " | ".
  std::string path_ops(const char* id) {
    html::svg_element_layout_data* d = data(id);
    auto* p = d ? dynamic_cast<gool_test::recording_path*>(d->path.ptr()) : nullptr;
    if (!p) return "-";
    std::string out;
    for (const std::string& op : p->ops) out += (out.empty() ? "" : " | ") + op;
    return out;
  }
  // The root painted at (0, 0) into a recording surface: the calls made.
  std::vector<std::string> paint(const char* root_id, gool_test::recording_graphics& g) {
    html::current_view_scope scope(view());
    find(root_id)->paint_content(view(), &g, {0, 0}, true);
    return g.take();
  }
  html::element* hit(const char* root_id, int x, int y) {
    html::current_view_scope scope(view());
    html::element* root = find(root_id);
    // Geometry is built by painting first, as in a view.
    gool_test::recording_graphics g(300, 300);
    root->paint_content(view(), &g, {0, 0}, true);
    return root->child_at_point(view(), {x, y}, false);
  }
};

inline std::string id_of(html::element* e) {
  if (!e) return "null";
  return layout_test::name_of(e);
}

}  // namespace svg_test
