// The owner view's side of a popup window going away: the popup leaves the list, its element stops
// being a popup, POPUP_DISMISSED goes out, the anchor loses a hover the pointer no longer gives it
// and a focus that was inside the popup goes back to the element remembered for it.
#include <mutex>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/popup.h"
#include "html/view/view.h"

namespace html {

bool view::close_popup_view(html::popup* p) {
  if (!p) return false;
  tool::handle<html::view> hold_view(this);
  tool::handle<html::popup> hold(p);
  std::lock_guard<std::recursive_mutex> lock(popup_lock);
  int at = -1;
  for (size_t i = 0; i < child_popups.size(); ++i)
    if (child_popups[i].ptr() == p) at = int(i);
  if (at < 0) return false;

  tool::handle<html::element> e(p->root());
  tool::handle<html::element> anchor(p->anchor());
  tool::handle<html::element> back(p->return_focus());
  if (anchor && anchor->view() != this) anchor = nullptr;
  if (back && back->view() != this) back = nullptr;
  if (e && hover_element && hover_element->is_inside(e, true)) hover_element = anchor;
  if (e) {
    e->state &= ~state_popup;
    e->reset_layout(this);
    refresh_element(e, {0, 0, -1, -1});
    e->restyle(this);
  }
  child_popups.remove(size_t(at));

  // A popup element kept outside the tree (a tooltip) lives in its document's list of popups
  // (else the root's): it leaves the list and the view with its window.
  if (e) {
    html::element* holder = e->document();
    if (!holder) holder = root_element.ptr();
    if (holder && holder->is_document()) {
      html::element_list& loose = static_cast<html::document*>(holder)->popups;
      for (size_t i = 0; i < loose.size(); ++i)
        if (loose[i].ptr() == e.ptr()) {
          e->set_parent(nullptr);
          e->set_owner(nullptr);
          loose.remove(i);
          e->unbind(this);
          break;
        }
    }
  }

  if (html::element* target = anchor ? anchor.ptr() : e.ptr()) {
    html::event_behavior dismissed(e ? e.ptr() : target, target, POPUP_DISMISSED, 0);
    send_event(dismissed);
  }
  if (anchor && (anchor->state & state_hover) && owns(anchor)) {
    html::element* under = element_at(last_mouse_point);
    if (!under || !under->is_inside(anchor, true)) {
      // The common parent of the anchor and the element now under the pointer.
      html::element* stop = nullptr;
      for (html::element* a = anchor; a && !stop; a = event_parent(a, this))
        for (html::element* b = under; b; b = event_parent(b, this))
          if (a == b) {
            stop = a;
            break;
          }
      html::event_mouse leave(anchor, last_mouse_point, 0, 0);
      leave.code_word = MOUSE_LEAVE | SINKING;
      send_sinking(anchor, stop, leave);
      leave.code_word = MOUSE_LEAVE;
      send_bubbling(anchor, stop, leave);
    }
  }
  if (e && back && focus_element && focus_element->is_inside(e, true) && back->is_focusable(this))
    set_focus_async(back);
  return true;
}

}  // namespace html
