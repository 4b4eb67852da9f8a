// The scroll sequence of the event dispatcher: the view's scroll capture first (unless it holds the
// target), then the view's own handler and the window-level handlers of the scroll group, the
// sinking pass from the outermost ancestor down to the target, the bubbling pass back up, the
// handlers and the view again. Only a propagating event reaches the capture and the target's
// ancestors; any other is offered to its target alone. Every offer answering true sets HANDLED; the
// first element that answered true is kept.
//
// The sinking path is collected into counted handles and walked in a loop, so that a deep tree
// costs no stack; an element that left the view before its turn is passed over.
#include <vector>

#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/view.h"

namespace html {

namespace {

using element_handle = tool::handle<html::element>;

// The window-level chain in order, holding the current and the next node so that a handler may
// detach itself during the walk; nodes not subscribed to scroll events are passed.
void offer_to_window_handlers(html::view* v, html::element* target, html::event_scroll& evt) {
  tool::handle<html::ctl> at = v->window_handlers;
  while (at) {
    tool::handle<html::ctl> next = at->next;
    if ((at->subscriptions & HANDLE_SCROLL) && at->on_scroll(v, target, evt)) evt.set_handled();
    at = next;
  }
}

// Whether the elements of a path walked one by one still belong to the view. An element whose
// link to the previous element of the walk is intact belongs exactly when that one did, unless
// the view saw the tree change since; only then, or at a broken link, is the element looked up
// from scratch, so that a deep path costs one look-up, not one per level.
class membership {
 public:
  explicit membership(html::view* v) : v_(v), generation_(v->tree_generation) {}
  // `linked`: e is still next to the element walked before it (its parent or its child).
  bool belongs(html::element* e, bool linked) {
    if (!linked || !known_ || v_->tree_generation != generation_) {
      generation_ = v_->tree_generation;
      last_ = v_->owns(e);
      known_ = true;
    }
    return last_;
  }

 private:
  html::view* v_;
  uint64_t generation_;
  bool known_ = false;
  bool last_ = false;
};

}  // namespace

bool event_dispatcher::send_scroll_event(html::element* target, html::event_scroll& evt) {
  if (!view) return false;
  tool::handle<html::view> hold(view);
  element_handle held_target(target);
  element_handle capture(view->scroll_capture.ptr());
  if (capture && evt.bubbles() && !(target && target->is_inside(capture, true)))
    if (send_scroll_phases(capture, evt, false)) return true;
  return send_scroll_phases(held_target, evt, evt.bubbles());
}

bool event_dispatcher::send_scroll_phases(html::element* target, html::event_scroll& evt, bool correct) {
  html::view* v = view;
  if (!v) return false;
  element_handle held(target);
  if (correct) {
    held = target ? v->enabled_target(target) : nullptr;
    if (!held) return false;
  }
  evt.code_word |= SINKING;
  if (v->on_scroll(v, held, evt)) evt.set_handled();
  offer_to_window_handlers(v, held, evt);
  scroll_sinking(held, evt);
  evt.code_word &= ~SINKING;
  scroll_bubbling(held, evt);
  offer_to_window_handlers(v, held, evt);
  if (v->on_scroll(v, held, evt)) evt.set_handled();
  return evt.is_handled();
}

bool event_dispatcher::scroll_sinking(html::element* e, html::event_scroll& evt) {
  html::view* v = view;
  if (!v || !e || !v->owns(e)) return false;
  std::vector<element_handle> path;
  if (evt.bubbles())
    for (html::element* at = e; at; at = at->parent()) path.emplace_back(at);
  else
    path.emplace_back(e);
  membership member(v);
  for (size_t i = path.size(); i-- > 0;) {
    bool linked = i + 1 < path.size() && path[i]->parent() == path[i + 1].ptr();
    if (!member.belongs(path[i], linked)) continue;  // it left the view before its turn
    offer(path[i], evt);
  }
  return evt.is_handled();
}

bool event_dispatcher::scroll_bubbling(html::element* e, html::event_scroll& evt) {
  html::view* v = view;
  if (!v || !e) return evt.is_handled();
  if (!evt.bubbles()) {
    offer(e, evt);
    return evt.is_handled();
  }
  membership member(v);
  element_handle below;
  for (element_handle at(e); at && member.belongs(at, below && below->parent() == at.ptr()); at = at->parent()) {
    offer(at, evt);
    below = at;
  }
  return evt.is_handled();
}

void event_dispatcher::offer(html::element* e, html::event_scroll& evt) {
  if (!e->on_scroll(view, evt)) return;
  evt.set_handled();
  if (!first_handler) first_handler = e;
}

}  // namespace html
