// Scenes of SVG pictures: one icon read through the image decoder and drawn for two host elements
// whose fill and stroke colour it.
#include <string>

#include "gool/bitmap.h"
#include "gool/d2d/application.h"
#include "gool/image.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/layout/layout_factory.h"
#include "html/svg/svg_image.h"
#include "html/view/offscreen_view.h"
#include "tools/scenes/d2d_render.h"
#include "tools/scenes/scene.h"

namespace {

using tool::handle;

// A disc in the host's fill with a white check mark, inside a square outline in the host's stroke.
const char* icon =
    "<svg viewBox='0 0 24 24'><rect x=1 y=1 width=22 height=22 fill=none stroke-width=1.5 />"
    "<circle cx=12 cy=12 r=8 /><path d='M8 12 L11 15 L16 9' fill=none stroke=white stroke-width=2 /></svg>";

// Two rows, one per host (red fill with dark stroke, blue fill with green stroke): the icon at
// 48 × 48 and at 24 × 24, each drawn for that host.
png_io::picture svg_image_hosts() {
  static handle<d2d::application> app = d2d::create_application();
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  const int w = 96, h = 120;
  handle<html::offscreen_view> view(new html::offscreen_view(app.ptr(), {w, h}, {96, 96}));
  handle<html::document> doc(new html::document(tool::chars("file:///scene/hosts.htm"), html::tag::t_html));
  doc->attach_view(view);
  view->root_element = doc.ptr();
  html::current_view_scope scope(view);
  std::string markup =
      "<div id=a style='fill: #c03030; stroke: #202020'></div><div id=b style='fill: #3050c0; stroke: #20a040'></div>";
  html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                   tool::chars("file:///scene/hosts.htm"));
  html::bookmark start, end;
  html::parse_html(view, in, doc, &start, &end);
  html::ensure_styled(doc, view);
  html::svg_image_host host(doc);
  std::string bytes = icon;
  handle<gool::image> img = gool::image::create_from_bytes(
      tool::bytes(reinterpret_cast<const tool::byte*>(bytes.data()), bytes.size()), tool::chars("scene:icon.svg"), &host);
  png_io::picture out = scenes::render_d2d(w, h, [&](gool::graphics& g) {
    if (!img) return;
    int y = 6;
    for (const char16_t* id : {u"a", u"b"}) {
      g.painted_element = doc->element_by_id(tool::wchars(id));
      img->draw(g, gool::geom::rect_t<float>(6, float(y), 53, float(y + 47)), gool::geom::rect_t<int>(), 255);
      img->draw(g, gool::geom::rect_t<float>(62, float(y + 12), 85, float(y + 35)), gool::geom::rect_t<int>(), 255);
      y += 56;
    }
    g.painted_element = nullptr;
  });
  doc->attach_view(nullptr);
  view->root_element = nullptr;
  return out;
}

scenes::registrar svg_image_hosts_scene(
    {"svg_image_hosts",
     "an SVG icon (a square outline in the host's stroke, a disc in its fill, a white check mark) "
     "drawn at 48 and 24 pixels for a red-filled, dark-stroked host and below for a blue-filled, "
     "green-stroked one",
     svg_image_hosts});

}  // namespace
