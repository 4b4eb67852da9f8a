// The view's deferred element actions: queued on an element's chain, run by the pending-updates
// step (the animation timer, an outermost update scope, an unload) oldest first, each announced
// to its element by a behaviour event named after it.
#include "html/dom/deferred_action.h"
#include "html/dom/element.h"
#include "html/view/event_classes.h"
#include "html/view/event.h"
#include "html/view/view.h"

namespace html {

namespace {

// Rounds of process_pending_updates over the actions earlier rounds queued; what is still queued
// then waits for the next step rather than holding the thread.
constexpr int pending_update_rounds = 32;

// Takes the element's chain off it, releasing the actions one by one (a long chain must not
// release recursively), and clears its flag.
void drop_chain(html::element* e) {
  e->layout_flags &= ~layout_flag_pending_update;
  html::element::rare_fields* r = e->rare_if_any();
  if (!r) return;
  tool::handle<html::deferred_action> a = std::move(r->deferred_actions);
  while (a) {
    tool::handle<html::deferred_action> next = std::move(a->next);
    a = std::move(next);
  }
}

}  // namespace

bool view::queue_deferred_action(html::element* e, html::deferred_action* a) {
  tool::handle<html::deferred_action> hold(a);  // a refused action is released here
  if (!e || !a || closed || close_started || !shows(e)) return false;
  html::element::rare_fields& r = e->rare_for_write();
  if (!r.deferred_actions) {
    r.deferred_actions = a;
  } else {
    html::deferred_action* last = r.deferred_actions.ptr();
    while (last->next) last = last->next.ptr();
    last->next = a;
  }
  if (!(e->layout_flags & layout_flag_pending_update)) {
    e->layout_flags |= layout_flag_pending_update;
    deferred_elements.push(tool::handle<html::element>(e));
  }
  request_animation_timer(0);
  return true;
}

bool view::has_pending_updates() { return !deferred_elements.is_empty(); }

void view::process_pending_updates() {
  tool::handle<html::view> hold(this);
  for (int round = 0; round < pending_update_rounds && !deferred_elements.is_empty(); ++round) {
    // Actions may queue more (they go to the fresh list, run by the next round) or remove
    // elements (each listed element is held until its turn).
    tool::array<tool::handle<html::element>> batch;
    batch.swap(deferred_elements);
    for (tool::handle<html::element>& h : batch) {
      html::element* e = h.ptr();
      // A closed view runs nothing; a removed element's actions have nothing left to update.
      if (closed || !shows(e)) {
        drop_chain(e);
        continue;
      }
      if (e->layout_flags & layout_flag_pending_update) run_deferred_element(e);
    }
  }
}

void view::run_deferred_element(html::element* e) {
  if (!e) return;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> self(this);
  for (;;) {
    html::element::rare_fields* r = e->rare_if_any();
    if (!r || !r->deferred_actions) break;
    tool::handle<html::deferred_action> a = r->deferred_actions;
    r->deferred_actions = a->next;  // the element now points at the successor
    a->next = nullptr;
    a->run(this, e);
    html::event_behavior evt(e, e, ANIMATION, 0);
    evt.set_data(tool::value(tool::wstring(a->name())));
    send_event(evt);
  }
  e->layout_flags &= ~layout_flag_pending_update;
  refresh_element(e, {0, 0, -1, -1});
}

}  // namespace html
