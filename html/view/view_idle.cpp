// The view's idle pass: scheduling it, delivering the queued events and closures in bounded rounds
// (ANIMATION end events wait while animations run), the media refresh with its re-entry guard,
// the animation switch, and update scopes with the guarded flush of queued updates.
#include <mutex>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/event_classes.h"
#include "html/view/update_scope.h"
#include "html/view/view.h"
#include "tool/async/dispatch.h"

namespace html {

void view::request_idle() {
  std::lock_guard<std::recursive_mutex> lock(view_lock);
  if (idle_pending != 0 && idle_pending != 0xFFFFFFFFu && idle_pending != 255) {
    ++idle_request_count;
    return;
  }
  idle_pending = 1;
  idle_request_count = 1;
  schedule_idle();
}

bool view::idle_requested() {
  std::lock_guard<std::recursive_mutex> lock(view_lock);
  return idle_pending != 0;
}

bool view::do_idle_now() {
  if (closed) return true;
  tool::handle<html::view> hold(this);
  current_view_scope current(this);
  return idle();
}

bool view::idle() {
  {
    std::lock_guard<std::recursive_mutex> lock(view_lock);
    idle_pending = 0;
    idle_request_count = 0;
  }
  // The pending restyle root re-resolves its subtree's styles.
  if (tool::handle<html::element> root = pending_restyle_root.ptr()) {
    pending_restyle_root = nullptr;
    if (shows(root)) root->style_descendants(this);
  }
  size_t work = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(view_lock);
    work = posted_events.size() + posted_closures.size();
  }
  tool::async::dispatch* loop = tool::async::dispatch::current(false);
  if (loop && loop->has_work()) ++work;
  if (work == 0) return true;
  update_scope scope(this, nullptr, false, true);
  deliver_queues(true);
  if (loop && loop->pump()) request_idle();
  return false;
}

void view::deliver_queues(bool requeue) {
  tool::handle<html::view> hold(this);
  // Held-back end events and closures to retry go back to the live queues once the rounds are
  // over: put back at once, every later round would take them again.
  tool::array<tool::handle<html::posted_event>> held;
  tool::array<tool::handle<view_closure>> retry;
  for (int round = 0; round < 32; ++round) {
    update_scope scope(this);
    // Each round delivers the batch taken now; what its handlers queue waits for the next round.
    tool::array<tool::handle<html::posted_event>> events;
    tool::array<tool::handle<view_closure>> closures;
    size_t shown_from = 0;
    {
      std::lock_guard<std::recursive_mutex> lock(view_lock);
      events.swap(posted_events);
      closures.swap(posted_closures);
      shown_from = delivering_events.size();
      for (tool::handle<html::posted_event>& evt : events) delivering_events.push(evt);
    }
    if (events.is_empty() && closures.is_empty()) break;
    // The batch stays visible until this round has delivered it.
    struct batch_shown {
      html::view* v;
      size_t from;
      ~batch_shown() {
        std::lock_guard<std::recursive_mutex> lock(v->view_lock);
        if (v->delivering_events.size() > from) v->delivering_events.size(ptrdiff_t(from));
      }
    } shown{this, shown_from};
    for (tool::handle<html::posted_event>& evt : events) {
      if (animations_running && evt->code() == ANIMATION && evt->reason() == 0)
        held.push(evt);  // delivered once the running tick is over
      else
        deliver_posted_event(evt);
    }
    for (tool::handle<view_closure>& c : closures) {
      if (closed) {
        c->drop();  // the view closed during this round: the rest never runs
        continue;
      }
      if (!c->run() && requeue) retry.push(c);
    }
  }
  std::lock_guard<std::recursive_mutex> lock(view_lock);
  if (!held.is_empty()) {
    for (tool::handle<html::posted_event>& e : posted_events) held.push(e);
    posted_events.swap(held);
    request_idle();
  }
  if (!retry.is_empty()) {
    if (posted_closures.is_empty()) request_idle();
    for (tool::handle<view_closure>& c : retry) posted_closures.push(c);
  }
  if (posted_events.is_empty()) posted_events_overflowed = false;  // drained: report a new overflow
}

void view::refresh_media() {
  if (refreshing_media) return;
  tool::handle<html::view> hold(this);
  refreshing_media = true;
  on_media_change();
  refreshing_media = false;
}

void view::animation_switch(bool shown) {
  if (shown)
    on_animation_timer();
  else
    stop_animations_on_hide();
}

update_scope::update_scope(html::view* v, html::element* e, bool no_flush, bool force)
    : view_(v), current_(v), element_(e ? e : (v ? v->hover_element.ptr() : nullptr)),
      saved_depth_(v ? v->updates.depth : 0), no_flush_(no_flush), force_(force) {
  if (view_) ++view_->updates.depth;
}

update_scope::~update_scope() {
  if (!view_) return;
  view_->updates.depth = saved_depth_;
  if (saved_depth_ == 0 || force_) {
    view_->updates.depth = 0;
    if (!no_flush_) {
      view_->process_pending_updates();
      view_->flush_updates_now();
      // New behaviours or a changed cursor style: the element under the mouse is asked again,
      // which sets the cursor the styles now give.
      bool recheck = (view_->updates.behaviors_attached && element_) || view_->cursor_update_pending;
      view_->updates.behaviors_attached = false;
      view_->cursor_update_pending = false;
      if (recheck) view_->recheck_mouse(true);
    }
  }
}

}  // namespace html
