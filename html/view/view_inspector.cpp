// The inspector's side of the view: the one highlighted element and the named debug questions.
#include "html/behaviors/highlighted_ctl.h"
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/view.h"
#include "pal/accessibility/objects.h"

namespace html {

namespace {

html::behavior::highlighted_ctl* highlighter_of(html::view* v) {
  return static_cast<html::behavior::highlighted_ctl*>(v->highlighter.ptr());
}

constexpr gool::geom::rect_t<int> whole_area{0, 0, -1, -1};

}  // namespace

bool view::set_highlighted_element(html::element* e) {
  tool::handle<html::view> hold(this);
  tool::handle<html::element> next(e);
  if (!highlighter) highlighter = new html::behavior::highlighted_ctl();
  tool::handle<html::behavior::highlighted_ctl> h(highlighter_of(this));
  if (tool::handle<html::element> old = h->target.ptr()) {
    if (old == next && shows(old)) return true;
    refresh_area(old, whole_area);
    old->detach_behavior(this, h);
    h->target = nullptr;
  }
  if (!next || !shows(next)) return false;
  next->attach_behavior(this, h);
  refresh_area(next, whole_area);
  return true;
}

html::element* view::get_highlighted_element() {
  html::behavior::highlighted_ctl* h = highlighter ? highlighter_of(this) : nullptr;
  return h ? h->target.ptr() : nullptr;
}

bool view::get_debug_info(html::element* e, tool::chars name, int argc, const tool::value* argv,
                          tool::value& result) {
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(this);
  // The element's behaviours, or the window's handlers, answer first.
  tool::handle<html::ctl> first = e ? tool::handle<html::ctl>(e->first_behavior()) : window_handlers;
  for (tool::handle<html::ctl> b = first; b; b = b->next)
    if (b->on_script_call(this, e, name, argc, argv, result)) return true;
  if (!name.length || name[0] != '_' || !e) return false;
  if (name == tool::chars("_applied_style_rules_")) return e->applied_style_rules(this, result);
  if (name == tool::chars("_used_style_properties_")) return e->used_style_properties(this, result);
  if (name == tool::chars("_notifyWinEvent")) {
    if (argc != 1 || !argv || !argv[0].is_int()) return false;
    pal::acc::notify_win_event(uint32_t(argv[0].get_int(0)),
                               pal::window_handle(reinterpret_cast<uintptr_t>(window_handle())), e->uid(), 0);
    result = tool::value(true);
    return true;
  }
  return false;
}

}  // namespace html
