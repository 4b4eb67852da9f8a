// A CSS filter list read from text, stored as the property reader stores it and built into a real
// filter layer.
#include "gool/bitmap.h"
#include "html/css/css_parser.h"
#include "html/css/filter_values.h"
#include "html/dom/document.h"
#include "html/paint/filter_graph.h"
#include "tools/scenes/d2d_render.h"
#include "tools/scenes/scene.h"

namespace {

using rect = gool::geom::rect_t<int>;

// Left: a coloured square as drawn. Right: the same square inside a layer filtered by
// "blur(4px) grayscale(100%)": grey, with edges softened over about 8 pixels.
png_io::picture filter_list_layer() {
  tool::handle<html::document> d(new html::document("http://scene/page.html", 0));
  tool::wstring text(u"blur(4px) grayscale(100%)");
  html::css_parser p(tool::string(""), text.view(), d, tool::string("http://scene/a.css"), 1);
  tool::array<tool::value> values;
  bool important = false;
  p.parse_value_list(values, important);
  tool::handle<html::filter_v::list_t> list;
  html::parse_filter_list(list, tool::slice<tool::value>(values.head(), values.size()));
  return scenes::render_d2d(128, 64, [&](gool::graphics& g) {
    g.fill_rect(0xFF2060E0u, rect(16, 16, 47, 47));
    g.push_layer(rect(64, 0, 127, 63), 255, [&](gool::filter_graph_builder& b) {
      if (!list) return false;
      return html::build_filter_graph(nullptr, nullptr, tool::slice<tool::value>(list->items.head(), list->items.size()),
                                      b);
    });
    g.fill_rect(0xFF2060E0u, rect(80, 16, 111, 47));
    g.pop_layer();
  });
}

scenes::registrar filter_list_layer_scene(
    {"html_filter_list", "a blue square, then the same square through the CSS list blur(4px) grayscale(100%): grey, soft edges",
     filter_list_layer});

}  // namespace
