// Scenes of standalone text layouts drawn by a surface: the colour a draw passes overrides the
// style's colour and stays with the layout until another non-zero colour replaces it.
#include "gool/d2d/application.h"
#include "html/dom/document.h"
#include "html/dom/tags.h"
#include "html/layout/text_layout_block.h"
#include "html/view/view.h"
#include "tools/scenes/d2d_render.h"
#include "tools/scenes/scene.h"

namespace {

// Three rows of "Text" (20 px, with a full block after it), each drawn at the row's left edge:
// the layout in red; the same layout with colour 0, which keeps the red; a fresh layout with
// colour 0, in the style's black.
png_io::picture text_layout_colours() {
  tool::handle<d2d::application> app = d2d::create_application();
  tool::handle<html::view> v(new html::view());
  v->graphics_app = app.ptr();
  v->set_pixels_per_inch({96, 96});
  tool::handle<html::document> doc(new html::document(tool::chars("about:blank"), html::tag::t_html));
  doc->attach_view(v);
  v->root_element = doc.ptr();
  png_io::picture out;
  {
    html::current_view_scope scope(v);
    auto make = [&] {
      tool::handle<html::text_layout_block> t = html::text_layout_block::create(v, u"Text \u2588");
      t->set_style_attr(u"font:20px 'DejaVu Sans'");
      t->set_width(100);
      return t;
    };
    tool::handle<html::text_layout_block> first = make(), fresh = make();
    out = scenes::render_d2d(90, 96, [&](gool::graphics& g) {
      g.draw_text_layout_at(*first, {6, 4}, 0xFFFF0000u);
      g.draw_text_layout_at(*first, {6, 34}, 0);
      g.draw_text_layout_at(*fresh, {6, 64}, 0);
    });
  }
  doc->unbind(v);
  return out;
}

scenes::registrar text_layout_colours_scene(
    {"text_layout_colours",
     "a text layout drawn in red, the same drawn again with colour 0 (still red), and a fresh "
     "one drawn with colour 0 (the style's black)",
     text_layout_colours});

}  // namespace
