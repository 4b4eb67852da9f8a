// The view's posted-event and closure queues: adding with the unique and coalescing rules, the
// bound on queued events, the notices that queue particular behaviour events, and the
// synchronous send that bypasses the queue.
#include <mutex>

#include "html/dom/element.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/view.h"

namespace html {

namespace {

class retrying_closure : public view_closure {
 public:
  explicit retrying_closure(std::function<bool()> f) : view_closure(nullptr), retry(std::move(f)) {}
  bool run() override { return !retry || retry(); }
  std::function<bool()> retry;
};

}  // namespace

view_closure* view_closure::retrying(std::function<bool()> f) { return new retrying_closure(std::move(f)); }

bool view::equal_for_queuing(const html::event_behavior& a, const html::event_behavior& b, bool strict) {
  if (a.code_word != b.code_word || a.target.ptr() != b.target.ptr() || a.source_.ptr() != b.source_.ptr() ||
      a.internal != b.internal || !tool::value::equal(a.data_, b.data_) || !(a.custom_name == b.custom_name))
    return false;
  if (!strict) return true;
  const html::posted_event* pa = a.is_posted() ? static_cast<const html::posted_event*>(&a) : nullptr;
  const html::posted_event* pb = b.is_posted() ? static_cast<const html::posted_event*>(&b) : nullptr;
  const tool::resource* ra = pa ? pa->coalesce_key.ptr() : nullptr;
  const tool::resource* rb = pb ? pb->coalesce_key.ptr() : nullptr;
  return a.reason_ == b.reason_ && ra == rb;
}

namespace {

// True when the queue has room for one more event. A full queue drops the new event and says so
// once; the message comes again only after the queue has drained.
bool room_for_event(html::view* v) {
  if (v->posted_events.size() < html::view::posted_event_limit) return true;
  if (!v->posted_events_overflowed) {
    v->posted_events_overflowed = true;
    html::debug_printf(0, 2, "posted-event queue full, events dropped\n");
  }
  return false;
}

}  // namespace

void view::queue_event(html::event_behavior& evt, bool unique) {
  std::lock_guard<std::recursive_mutex> lock(view_lock);
  tool::handle<html::posted_event> copy(new html::posted_event(evt));
  if (unique)
    for (size_t i = 0; i < posted_events.size(); ++i)
      if (equal_for_queuing(*posted_events[i], *copy, false)) {
        posted_events.remove(i);
        break;
      }
  if (!room_for_event(this)) return;
  bool was_empty = posted_events.is_empty();
  posted_events.push(copy);
  if (was_empty) request_idle();
}

void view::post_event(html::posted_event* evt, bool coalesce) {
  if (!evt) return;
  tool::handle<html::posted_event> hold(evt);
  {
    std::lock_guard<std::recursive_mutex> lock(view_lock);
    if (coalesce)
      for (const tool::handle<html::posted_event>& q : posted_events)
        if (equal_for_queuing(*q, *evt, true)) return;
    if (!room_for_event(this)) return;
    tool::handle<html::posted_event> copy(new html::posted_event(*evt));
    copy->coalesce_key = evt->coalesce_key;
    posted_events.push(copy);
  }
  request_idle();
}

bool view::post_closure(view_closure* c, bool unique) {
  if (!c) return false;
  std::lock_guard<std::recursive_mutex> lock(view_lock);
  tool::handle<view_closure> hold(c);
  if (closed) {
    c->drop();  // a closed view runs nothing: a caller waiting for it returns at once
    return false;
  }
  if (unique)
    for (const tool::handle<view_closure>& q : posted_closures)
      if (q.ptr() == c) {
        request_idle();
        return false;
      }
  posted_closures.push(hold);
  request_idle();
  return true;
}

void view::queue_behavior_event(html::element* target, uint32_t code, uint32_t reason) {
  if (!target) return;
  html::event_behavior evt(target, target, code, reason);
  queue_event(evt, true);
}

void view::notify_visual_status(html::element* e, uint8_t reason) {
  if (!e) return;
  html::event_behavior evt(e, e, VISUAL_STATUS_CHANGED, reason);
  queue_event(evt, true);
}

void view::notify_content_changed(html::element* e, uint32_t reasons) {
  if (!e) return;
  {
    std::lock_guard<std::recursive_mutex> lock(view_lock);
    for (tool::handle<html::posted_event>& q : posted_events)
      if (q->code_word == CONTENT_CHANGED && q->target.ptr() == e && q->source_.ptr() == e) {
        q->reason_ |= reasons;
        return;
      }
  }
  html::event_behavior evt(e, e, CONTENT_CHANGED, reasons);
  queue_event(evt, false);
}

void view::deliver_posted_event(html::posted_event* evt) {
  if (!evt) return;
  tool::handle<html::posted_event> hold(evt);
  if (evt->internal) {
    if (tool::handle<html::element> t = evt->target) t->on_internal_event(this, *evt);
    return;
  }
  send_event(*evt);
}

bool view::send_event(html::event_behavior& evt) {
  tool::handle<html::view> hold(this);
  html::event_dispatcher d(this);
  if (!evt.target) return d.send_behavior_event(nullptr, evt, false);
  if (evt.bubbles()) {
    if (!d.send_behavior_event(evt.target, evt, true)) return false;
    // What the event changed may have moved content under a still pointer.
    gool::geom::point_t<int> pt = cursor_position();
    if (pt != last_mouse_point) on_mouse_raw(MOUSE_CHECK, 0, 0, pt);
    return true;
  }
  tool::handle<html::element> target = evt.target;
  if (target->on_behavior_event(this, evt)) evt.set_handled();
  return evt.is_handled();
}


}  // namespace html
