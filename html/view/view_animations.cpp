// The view's animation engine: starting and stopping animations on an element's chain, the list
// of animating elements, the tick that steps the due ones and the timer handler with its 8 ms
// buckets. Steps and stops run code that may start or stop other animations, so every loop holds
// the element and the animation it works on and re-reads the lists instead of trusting indexes.
#include <functional>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/layout_factory.h"
#include "html/paint/animation.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/async/dispatch.h"
#include "tool/async/wake_ui.h"

namespace html {

namespace {

// A stop restyles the element; while animations remain on it, it keeps the private used style
// they write into (and the computed style it was made from) rather than losing it to the reset.
void restyle_after_stop(html::view* v, html::element* e) {
  tool::handle<html::style> used = e->used_, computed = e->computed_;
  bool keep = e->rare().animations && used && used->is_private && used != computed;
  v->schedule_element_update(e);
  if (keep) {
    e->used_ = used;
    e->computed_ = computed;
  }
}

constexpr gool::geom::rect_t<int> whole_element{0, 0, -1, -1};

// True when the time is more than `slack` ms after now, by the signed difference of the two
// clock readings: the 32-bit clock wraps after 49.7 days.
bool later_than(uint32_t time, uint32_t now, int32_t slack) { return int32_t(time - now) > slack; }

bool on_chain(html::element* e, html::animation* a) {
  for (html::animation* x = e->rare().animations.ptr(); x; x = x->next.ptr())
    if (x == a) return true;
  return false;
}

// Removes the element's first entry of the list.
void drop_first_entry(tool::array<tool::handle<html::element>>& list, html::element* e) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].ptr() == e) {
      list.remove(i);
      return;
    }
}

}  // namespace

// ---- Starting

bool view::start_animation(html::element* e, html::animation* a, const html::style* new_style,
                           const html::style* old_style) {
  if (!e || !a) return false;
  tool::handle<html::element> hold_element(e);
  tool::handle<html::animation> hold(a);
  // A stop's handler starting again while everything stops would refill the list for ever, and
  // linking an animation already on a chain would make the chain a cycle.
  if (stopping_all_animations || a->linked) return false;
  ensure_styled(e, this);
  a->start_time = int32_t(ms_clock());
  animating_elements.push(hold_element);
  a->next = e->rare().animations;
  a->linked = true;
  e->rare_for_write().animations = a;
  e->state |= state_animating;
  int32_t first = a->start(this, e, new_style, old_style);
  a->due_time = int32_t(uint32_t(a->start_time) + uint32_t(first));
  if (first == 0) {
    stop_animation(e, a);
    return false;
  }
  queue_animation_event(e, a, 1, false);
  request_animation_timer(uint32_t(first));
  return true;
}

// ---- Stopping

void view::stop_animation(html::element* e, html::animation* a) {
  if (!e) return;
  tool::handle<html::element> hold_element(e);
  tool::array<tool::handle<html::animation>> stopped, kept;
  for (tool::handle<html::animation> x = e->rare().animations; x; x = x->next)
    (!a || x.ptr() == a ? stopped : kept).push(x);
  // Relinked before any stop runs: a stop sees the chain without the stopped animations.
  for (size_t i = 0; i < kept.size(); ++i) kept[i]->next = i + 1 < kept.size() ? kept[i + 1] : nullptr;
  if (html::element::rare_fields* r = e->rare_if_any()) r->animations = kept.is_empty() ? nullptr : kept[0];
  for (size_t i = stopped.size(); i-- > 0;) {
    tool::handle<html::animation> x = stopped[i];
    x->next = nullptr;
    x->linked = false;
    x->stop(this, e);
    queue_animation_event(e, x, 0, true);
  }
  if (!e->rare().animations) {
    e->state &= ~state_animating;
    drop_first_entry(animating_elements, e);
    e->used_ = e->computed_;
  }
  restyle_after_stop(this, e);
}

void view::stop_animations(html::element* e) { stop_animation(e, nullptr); }

void view::stop_animations_if(html::element* e, const std::function<bool(html::animation*)>& pick) {
  if (!e) return;
  tool::handle<html::element> hold_element(e);
  tool::array<tool::handle<html::animation>> stopped, kept;
  for (tool::handle<html::animation> x = e->rare().animations; x; x = x->next)
    (pick(x.ptr()) ? stopped : kept).push(x);
  if (stopped.is_empty()) return;
  for (size_t i = 0; i < kept.size(); ++i) kept[i]->next = i + 1 < kept.size() ? kept[i + 1] : nullptr;
  if (html::element::rare_fields* r = e->rare_if_any()) r->animations = kept.is_empty() ? nullptr : kept[0];
  for (size_t i = stopped.size(); i-- > 0;) {
    tool::handle<html::animation> x = stopped[i];
    x->next = nullptr;
    x->linked = false;
    x->stop(this, e);
    refresh_area(e, whole_element);
    queue_animation_event(e, x, 0, true);
  }
  if (!e->rare().animations) {
    e->state &= ~state_animating;
    drop_first_entry(animating_elements, e);
    e->used_ = e->computed_;
  }
  restyle_after_stop(this, e);
}

void view::stop_all_animations() {
  cancel_animation_timer();
  // Starts are refused meanwhile, so a stop that starts again cannot keep the loop going.
  bool was = stopping_all_animations;
  stopping_all_animations = true;
  while (!animating_elements.is_empty()) {
    tool::handle<html::element> e = animating_elements.pop();
    while (tool::handle<html::animation> x = e->rare().animations) {
      e->rare_for_write().animations = x->next;
      x->next = nullptr;
      x->linked = false;
      x->stop(this, e);
      queue_animation_event(e, x, 0, true);
    }
    e->state &= ~state_animating;
    refresh_area(e, whole_element);
  }
  stopping_all_animations = was;
}

void view::stop_animations_on_hide() {
  for (size_t i = animating_elements.size(); i-- > 0;) {
    if (i >= animating_elements.size()) continue;
    tool::handle<html::element> e = animating_elements[i];
    stop_animations_if(e, [this, &e](html::animation* a) { return a->stop_when_hidden(this, e); });
  }
}

// ---- Stepping

int view::animation_tick(uint32_t now) {
  tool::handle<html::view> hold_view(this);
  struct ticking_scope {
    uint32_t& flag;
    uint32_t saved;
    explicit ticking_scope(uint32_t& f) : flag(f), saved(f) { flag = 1; }
    ~ticking_scope() { flag = saved; }
  } scope(animations_running);
  if (animating_elements.is_empty()) return 0;

  for (size_t i = animating_elements.size(); i-- > 0;) {
    if (i >= animating_elements.size()) continue;  // the list shrank during the walk
    tool::handle<html::element> e = animating_elements[i];
    tool::array<tool::handle<html::animation>> finished;
    if (!e->rare().animations) finished.push(nullptr);
    for (tool::handle<html::animation> x = e->rare().animations; x; x = x->next) {
      if (!e->view()) continue;  // not in a shown document: left alone until attached or stopped
      if (later_than(uint32_t(x->due_time), now, 8)) continue;
      ensure_styled(e, this);
      if (!on_chain(e, x)) {
        finished.push(x);
        continue;
      }
      int32_t d = x->step(this, e, int32_t(now));
      animation_stepped(now, e, x, d);
      if (d == 0)
        finished.push(x);
      else
        x->due_time = int32_t(now + uint32_t(d));
    }
    for (size_t k = finished.size(); k-- > 0;) stop_animation(e, finished[k]);
  }

  if (!window_handle()) return 0;
  do_idle_now();
  process_updates();
  return 16;
}

void view::on_animation_timer() {
  tool::handle<html::view> hold_view(this);
  // The deferred element actions queued for this step run first, shown or not.
  if (has_pending_updates()) process_pending_updates();
  bool visible = is_window_visible();
  if (window_visible == 255 ? visible : bool(window_visible) != visible) {
    window_visible = visible ? 1 : 0;
    on_visibility_changed(visible);
  }
  if (!visible) {
    cancel_animation_timer();
    return;
  }
  if (tool::async::dispatch* d = tool::async::dispatch::current(false))
    if (d->pump()) html::wake_ui();

  uint32_t now = ms_clock();
  uint32_t bucket = now / 8;
  if (bucket == last_bucket) {
    request_animation_timer(8);
    return;
  }
  last_bucket = bucket;
  if (!animating_elements.is_empty()) {
    int f = animation_tick(now);
    if (!animating_elements.is_empty() && f != 0) {
      request_animation_timer(now + uint32_t(f) - ms_clock());
      return;
    }
  }
  stop_all_animations();
}

void view::on_visibility_changed(bool visible) {
  if (visible)
    on_animation_timer();
  else
    stop_animations_on_hide();
}

// ---- Events

void view::queue_animation_event(html::element* e, html::animation* a, uint32_t reason, bool coalesce) {
  html::event_behavior evt(e, e, ANIMATION, reason);
  evt.set_data(tool::value(tool::wstring(tool::chars(a->name()))));
  queue_event(evt, coalesce);
}

}  // namespace html
