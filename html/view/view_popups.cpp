// The popup windows a view shows: finding a popup by its root or its anchor, and closing popups one
// at a time, all those anchored inside an element, all those that do not contain an element, or all
// of them, at once or through one queued request.
#include <mutex>

#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/hover_leave.h"
#include "html/view/popup.h"
#include "html/view/view.h"

namespace html {

namespace {

// A root being dragged (moving or copying) stays open.
constexpr uint64_t state_moving_or_copying = state_bit(22) | state_bit(23);

using popup_list = tool::array<tool::handle<html::popup>>;

// The popups of the list newest first, counted, so that closing may change the list meanwhile.
popup_list newest_first(const popup_list& list) {
  popup_list out;
  for (size_t i = list.size(); i-- > 0;) out.push(list[i]);
  return out;
}

bool still_listed(const popup_list& list, html::popup* p) {
  for (const tool::handle<html::popup>& q : list)
    if (q.ptr() == p) return true;
  return false;
}

}  // namespace

html::element* view::popup_anchor_of(html::element* root) {
  if (!root) return nullptr;
  for (size_t i = child_popups.size(); i-- > 0;) {
    html::popup* p = child_popups[i];
    if (p->of_popup_kind() && p->root() == root) return p->anchor();
  }
  return nullptr;
}

html::element* view::popup_element_of(html::element* owner) {
  if (!owner) return nullptr;
  for (size_t i = child_popups.size(); i-- > 0;) {
    html::popup* p = child_popups[i];
    html::element* root = p->root();
    if (p->of_popup_kind() && root && root->owner_or_parent() == owner) return root;
  }
  return nullptr;
}

bool view::owns_popup_window(html::element* e) {
  if (!e) return false;
  for (const tool::handle<html::popup>& p : child_popups)
    if (p->of_popup_kind() && p->anchor() == e) return true;
  return false;
}

html::popup* view::popup_window_of(html::element* root) {
  if (!root) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(popup_lock);
  for (size_t i = child_popups.size(); i-- > 0;)
    if (child_popups[i]->root() == root) return child_popups[i];
  return nullptr;
}

html::element* view::popup_root_for(html::element* e) {
  html::popup* p = popup_window_of(e);
  return p ? p->anchor() : nullptr;
}

bool view::close_for_element(html::element* e, bool) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  size_t before = child_popups.size();
  close_popups_of(e);
  if (html::popup* p = popup_window_of(e); p && p->of_popup_kind()) close_popup(e, false);
  return child_popups.size() != before;
}

void view::close_popups_of(html::element* e) {
  if (!e) return;
  tool::handle<html::element> hold(e);
  std::lock_guard<std::recursive_mutex> lock(popup_lock);
  for (const tool::handle<html::popup>& p : newest_first(child_popups)) {
    if (!p->of_popup_kind() || !still_listed(child_popups, p)) continue;
    tool::handle<html::element> root(p->root());
    if (!root || e->is_inside(root, true)) continue;
    html::element* anchor = p->anchor();
    if (!anchor || !anchor->is_inside(e, true)) continue;
    close_popups_of(root);  // the popups opened from inside it go first
    close_popup(root, false);
  }
}

void view::close_popups_unless(html::element* e) {
  tool::handle<html::element> hold(e);
  std::lock_guard<std::recursive_mutex> lock(popup_lock);
  for (const tool::handle<html::popup>& p : newest_first(child_popups)) {
    if (!p->of_popup_kind() || !still_listed(child_popups, p)) continue;
    tool::handle<html::element> root(p->root());
    if (!root || (root->state & state_moving_or_copying)) continue;
    if (e && e->is_inside(root, true)) continue;
    close_popup(root, false);
  }
}

void view::close_popup(html::element* e, bool restore_focus) {
  if (!e) return;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(this);
  close_popups_of(e);
  tool::handle<html::popup> p(popup_window_of(e));
  if (p) {
    tool::handle<html::element> anchor(p->anchor());
    if (!restore_focus)
      p->set_return_focus(nullptr);  // closing moves no focus
    else if (anchor)
      set_focus_async(anchor);
    tool::handle<html::element> old(hover_element);
    if (old && old->is_inside(e, true)) {
      // The pointer leaves what the popup showed; the hover stays on the anchor.
      html::element* stop = anchor ? anchor.ptr() : event_parent(e, this);
      html::event_mouse evt(old, {0, 0}, 0, 0);
      hover_element = anchor;
      send_leave_pair(this, old, stop, evt);
    }
  }
  html::event_behavior dismissing(e, e, POPUP_DISMISSING, 0);
  send_event(dismissing);
  e->computed_ = html::style::shared_empty();  // computed again on the next style pass
  if (p && still_listed(child_popups, p)) p->close_window(this);
}

bool view::hide_popups_of(html::element* e) {
  if (!e) return true;
  tool::handle<html::element> hold(e);
  close_popups_of(e);
  if (e->state & state_popup)
    if (html::popup* p = popup_window_of(e); p && p->of_popup_kind()) close_popup(e, true);
  return true;
}

bool view::close_all_popups() {
  tool::handle<html::view> hold(this);
  html::document* d = current_document();
  if (!d) return true;
  hide_popups_of(d);
  // Popups shown without an anchor are anchored inside nothing: they close too.
  std::lock_guard<std::recursive_mutex> lock(popup_lock);
  for (const tool::handle<html::popup>& p : newest_first(child_popups))
    if (p->of_popup_kind() && still_listed(child_popups, p) && p->root()) close_popup(p->root(), false);
  return true;
}

void view::post_close_all_popups() {
  if (!close_all_popups_request) {
    tool::weak_handle<html::view> self(this);
    close_all_popups_request = new view_closure([self] {
      if (html::view* v = self.ptr()) v->close_all_popups();
    });
  }
  post_closure(close_all_popups_request, true);
}

}  // namespace html
