// Handing an event of one group to the behaviours of one element, the exchange, content-change
// and became-current rules around it, timer and size notices, the live-region politeness, and
// the element's value read and written through its behaviours first.
#include "html/view/behavior_delivery.h"

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/layout/layout_factory.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr uint64_t drag_over = 0x100000;
constexpr uint32_t event_live_region = 28;
constexpr uint32_t event_became_current = 29;
constexpr gool::geom::rect_t<int> whole_element{0, 0, -1, -1};

// The script view's handlers see the event first; what they handled or decided goes no further
// on this element. Then every behaviour subscribed to the group is called, each held while it
// runs; HANDLED stops nothing, but once a handler handled the event and the element left the
// view the walk ends.
template <typename Call>
bool walk(html::view* v, html::element* e, uint32_t group, html::event& evt, bool skip_disabled, Call call) {
  if (!e) return evt.is_handled();
  if (skip_disabled && (e->state & state_disabled)) return false;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(v);
  if (v) {
    // The script view checks the element's script object first and its place in the view after,
    // so a deep chain without script objects costs no walk to the root per element.
    view::script_answer answer = v->deliver_to_script(e, group, evt);
    if (answer == view::script_answer::handled) evt.set_handled();
    if (answer != view::script_answer::unhandled) return evt.is_handled();
  }
  for (tool::handle<html::ctl> c = e->rare().behaviors; c;) {
    tool::handle<html::ctl> next = c->next;
    if (c->subscriptions & group) {
      if (call(c.ptr())) {
        evt.set_handled();
        if (!v || !v->shows(e)) break;
      }
    }
    c = next;
  }
  if (v) v->after_behaviors(e, group, evt);
  return evt.is_handled();
}

}  // namespace

bool deliver_gesture(html::view* v, html::element* e, html::event_gesture& evt) {
  return walk(v, e, HANDLE_GESTURE, evt, false, [&](html::ctl* c) { return c->on_gesture(v, e, evt); });
}

bool deliver_exchange(html::view* v, html::element* e, html::event_exchange& evt) {
  auto run = [&] {
    return walk(v, e, HANDLE_EXCHANGE, evt, false, [&](html::ctl* c) { return c->on_exchange(v, e, evt); });
  };
  uint32_t code = evt.code();
  if (code == 0) {
    if (!run()) return false;
    html::set_state(e, v, drag_over);
    return true;
  }
  if ((code == 1 || code == 6) && e && (e->state & drag_over)) {
    html::clear_state(e, v, drag_over);
    if (v) v->refresh_element(e, whole_element);
  }
  return run();
}

bool deliver_command(html::view* v, html::element* e, html::event_command& evt) {
  return walk(v, e, HANDLE_COMMAND, evt, true, [&](html::ctl* c) { return c->on_command(v, e, evt); });
}

bool deliver_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  if (v && e && evt.code() == CONTENT_CHANGED)
    if (int politeness = aria_live(e)) {
      html::event_behavior live(e, e, event_live_region, uint32_t(politeness));
      v->queue_event(live, true);
    }
  if (v && evt.code() == event_became_current) v->accessibility_focus(evt.source());
  return walk(v, e, HANDLE_BEHAVIOR_EVENT, evt, false, [&](html::ctl* c) { return c->on_behavior_event(v, e, evt); });
}

bool deliver_scroll(html::view* v, html::element* e, html::event_scroll& evt) {
  return walk(v, e, HANDLE_SCROLL, evt, true, [&](html::ctl* c) { return c->on_scroll(v, e, evt); });
}

bool deliver_focus(html::view* v, html::element* e, html::event_focus& evt) {
  return walk(v, e, HANDLE_FOCUS, evt, true, [&](html::ctl* c) { return c->on_focus(v, e, evt); });
}

bool deliver_key(html::view* v, html::element* e, html::event_key& evt) {
  return walk(v, e, HANDLE_KEY, evt, true, [&](html::ctl* c) { return c->on_key(v, e, evt); });
}

bool deliver_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  return walk(v, e, HANDLE_MOUSE, evt, true, [&](html::ctl* c) { return c->on_mouse(v, e, evt); });
}

bool deliver_timer(html::view* v, html::element* e, uint64_t user_id, uint32_t kind) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  for (tool::handle<html::ctl> c = e->rare().behaviors; c;) {
    tool::handle<html::ctl> next = c->next;
    if ((c->subscriptions & HANDLE_TIMER) && c->on_timer_of_kind(v, e, user_id, kind)) return true;
    c = next;
  }
  return false;
}

void notify_size(html::view* v, html::element* e) {
  if (!e) return;
  tool::handle<html::element> hold(e);
  for (tool::handle<html::ctl> c = e->rare().behaviors; c;) {
    tool::handle<html::ctl> next = c->next;
    if (c->subscriptions & HANDLE_SIZE) c->on_size(v, e);
    c = next;
  }
}

bool wants_size_notices(html::view* v, html::element* e, int flags) {
  if (!e) return false;
  e->used_style(v, nullptr, flags);
  for (html::ctl* c = e->rare().behaviors.ptr(); c; c = c->next.ptr())
    if (c->subscriptions & HANDLE_SIZE) return true;
  return false;
}

int aria_live(html::element* e) {
  if (!e) return 0;
  tool::wstring text = e->aria_live();
  if (text == tool::wstring(u"assertive")) return 2;
  if (text == tool::wstring(u"polite")) return 1;
  return 0;
}

bool get_element_value(html::view* v, html::element* e, tool::value& out, int flags) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  e->used_style(v, nullptr, flags);
  ensure_styled(e, v);
  for (tool::handle<html::ctl> c = e->rare().behaviors; c;) {
    tool::handle<html::ctl> next = c->next;
    if (c->get_value(v, e, out)) return true;
    c = next;
  }
  if (e->tag_id() == tag::t_input) {
    out = tool::value(e->attributes.get(attribute_names::a_value));
    return true;
  }
  if (e->typed_value_attribute(out)) return true;
  return e->get_value_default(out, flags != 0);
}

bool set_element_value(html::view* v, html::element* e, const tool::value& val, int flags) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  e->used_style(v, nullptr, flags);
  ensure_styled(e, v);
  for (tool::handle<html::ctl> c = e->rare().behaviors; c;) {
    tool::handle<html::ctl> next = c->next;
    if (c->set_value(v, e, val)) return true;
    c = next;
  }
  return e->set_value_default(v, val, flags != 0);
}

}  // namespace html
