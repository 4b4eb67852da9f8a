// An element shown in a window of its own.
#include "html/behaviors/windowed_element.h"

#include "gool/graphics.h"
#include "html/dom/element.h"
#include "html/layout/element_extents.h"
#include "html/view/behavior_makers.h"
#include "html/view/view.h"
#include "tool/weak.h"

namespace html::behavior {

bool windowed_element::attached(html::view* v, html::element* e) {
  if (!e) return true;
  e->extra_flags |= html::extra_flag_windowed;
  if (!v) return true;
  tool::weak_handle<html::element> weak(e);
  tool::weak_handle<html::view> weak_view(v);
  auto place = [weak, weak_view]() -> gool::geom::rect_t<int> {
    html::element* at = weak.ptr();
    html::view* view = weak_view.ptr();
    if (!at || !view) return {0, 0, -1, -1};
    return at->border_box(view, 5);
  };
  window = v->create_popup_window(e, nullptr, window_kind, place, window_mode);
  return true;
}

void windowed_element::detached(html::view* v, html::element* e) {
  if (e) e->extra_flags &= ~html::extra_flag_windowed;
  tool::handle<html::popup> w = window;
  window = nullptr;
  if (w && v && e) v->close_popup(e, false);
}

bool windowed_element::skipped(html::element* e, gool::graphics* g) { return !g || g->painted_root != e; }

bool windowed_element::draw_background(html::view*, html::element* e, gool::graphics* g, gool::geom::point_t<int>) {
  return skipped(e, g);
}
bool windowed_element::draw_content(html::view*, html::element* e, gool::graphics* g, gool::geom::point_t<int>) {
  return skipped(e, g);
}
bool windowed_element::draw_foreground(html::view*, html::element* e, gool::graphics* g, gool::geom::point_t<int>) {
  return skipped(e, g);
}
bool windowed_element::draw_outline(html::view*, html::element* e, gool::graphics* g, gool::geom::point_t<int>) {
  return skipped(e, g);
}

namespace {
tool::handle<html::ctl> make_windowed(html::element*) { return new windowed_element(); }
}  // namespace

void register_windowed_element_maker() { html::set_behavior_maker(tool::chars("windowed"), make_windowed); }

}  // namespace html::behavior
