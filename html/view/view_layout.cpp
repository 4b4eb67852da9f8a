// The view's layout services: timer requests (recorded), size-change hooks, behaviour events
// posted once, and the screen origin of a view without a window.
#include "html/dom/element.h"
#include "html/view/view.h"

namespace html {

void view::set_timer(html::element* e, uint32_t period_ms, uint32_t id, uint32_t kind) {
  if (!e) return;
  for (timer_request& t : timers)
    if (t.element.ptr() == e && t.id == id && t.kind == kind) {
      t.period_ms = period_ms;
      return;
    }
  timers.push({tool::handle<html::element>(e), period_ms, id, kind});
}

void view::element_size_changed(html::element*) {}

void view::element_resized(html::element*) {}

void view::queue_behavior_event(html::element* target, uint32_t code, uint32_t reason) {
  for (const behavior_event& q : behavior_events)
    if (q.target.ptr() == target && q.code == code) return;
  behavior_events.push({tool::handle<html::element>(target), code, reason});
  idle_requested = true;
}

gool::geom::point_t<int> view::screen_origin() { return {0, 0}; }

size_change_notifier::size_change_notifier(html::view* v, html::element* e)
    : view_closure(nullptr), view(v), element(e) {
  fn = [this] { call(); };
}

}  // namespace html
