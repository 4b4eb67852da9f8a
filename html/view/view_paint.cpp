// The view's services to painters: which elements a surface skips, the script paint handlers of
// an element's layers (with the surface's state and antialiasing kept around them), text
// backgrounds, glyph runs through the graphics application, and the view's clock.
#include "gool/application.h"
#include "gool/clip_guard.h"
#include "gool/graphics.h"
#include "gool/process_services.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/view.h"
#include "tool/async/clock.h"

namespace html {

namespace {

// Keeps a surface's antialiasing mode for a scope. The surface only answers its mode when it is
// set, so the mode is read by setting it and setting it straight back.
class antialiasing_keeper {
 public:
  explicit antialiasing_keeper(gool::graphics& g) : surface(g), mode(g.set_antialias(true)) { g.set_antialias(mode); }
  antialiasing_keeper(const antialiasing_keeper&) = delete;
  antialiasing_keeper& operator=(const antialiasing_keeper&) = delete;
  ~antialiasing_keeper() { surface.set_antialias(mode); }

 private:
  gool::graphics& surface;
  bool mode;
};

constexpr uint32_t handler_flags[] = {flag_paint_background_handler, flag_paint_content_handler,
                                      flag_paint_foreground_handler, flag_paint_outline_handler};

}  // namespace

bool view::skip_element_paint(gool::graphics* g, html::element* e, gool::geom::point_t<int>) {
  if (!g || !e || !(e->state & state_popup) || e == g->painted_root) return false;
  // The root tree skips every popup; a popup window skips the popups opened inside its element.
  html::element* root = g->painted_root;
  return root && (root == root_element.ptr() || (root->state & state_popup));
}

view::handler_answer view::call_paint_handler(gool::graphics*, html::element*, paint_layer, gool::geom::point_t<int>) {
  return handler_missing;
}

namespace {

bool run_paint_handler(html::view& v, gool::graphics* g, html::element* e, html::view::paint_layer layer,
                       gool::geom::point_t<int> at) {
  const uint32_t flag = handler_flags[layer];
  if (!g || !e || !(e->flags & flag)) return false;
  html::view::handler_answer answer;
  {
    gool::state_guard state(*g);
    antialiasing_keeper antialiasing(*g);
    answer = v.call_paint_handler(g, e, layer, at);
  }
  if (answer == html::view::handler_missing) e->flags &= ~flag;
  return answer == html::view::handler_painted;
}

}  // namespace

bool view::on_paint_background(gool::graphics* g, html::element* e, gool::geom::point_t<int> at) {
  return run_paint_handler(*this, g, e, paint_background, at);
}
bool view::on_paint_content(gool::graphics* g, html::element* e, gool::geom::point_t<int> at) {
  return run_paint_handler(*this, g, e, paint_content, at);
}
bool view::on_paint_foreground(gool::graphics* g, html::element* e, gool::geom::point_t<int> at) {
  return run_paint_handler(*this, g, e, paint_foreground, at);
}
bool view::on_paint_outline(gool::graphics* g, html::element* e, gool::geom::point_t<int> at) {
  return run_paint_handler(*this, g, e, paint_outline, at);
}

void view::draw_text_background(gool::graphics* g, html::tflow::text_flow*, const html::tflow::glyph_run&,
                                gool::geom::rect_t<int> r, uint32_t pixel) {
  if (g) g->fill_rect(pixel, r);
}

bool view::draw_glyph_run(gool::graphics* g, html::tflow::text_flow* flow, const html::tflow::glyph_run& run,
                          gool::geom::point_t<float> origin, uint32_t color, const gool::element_style* style) {
  if (!g) return false;
  gool::application* app = g->application();
  if (!app) app = graphics_app;
  if (!app) app = gool::process_application();
  return app && app->draw_glyph_run(this, g, flow, run, origin, color, style);
}

uint32_t view::ms_clock() { return tool::async::ms_clock(); }

}  // namespace html
