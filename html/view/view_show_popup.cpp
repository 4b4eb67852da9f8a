// Showing an element in a popup window: the checks, the closing of unrelated popups, the popup
// state set on the element and undone when no window shows it, and the placement closure the
// window calls for its rectangle.
#include <memory>
#include <mutex>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/view/popup.h"
#include "html/view/popup_placement.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr uint64_t state_content_non_editable = uint64_t(1) << 57;
// What showing sets and clears directly in the popup's state word.
constexpr uint64_t shown_bits = state_popup | state_content_non_editable | state_content_editable;

}  // namespace

html::popup* view::create_popup_window(html::element*, html::element*, int, std::function<gool::geom::rect_t<int>()>,
                                       int) {
  return nullptr;
}

bool view::show_popup(html::element* popup, html::element* anchor, int mode, uint32_t placement,
                      gool::geom::point_t<int> pt, int kind) {
  if (!popup) return false;
  tool::handle<html::view> hold_view(this);
  tool::handle<html::element> hold_popup(popup), hold_anchor(anchor);
  if (anchor && anchor->is_inside(popup, true)) return false;

  flush_updates_now();
  std::lock_guard<std::recursive_mutex> lock(popup_lock);
  tool::handle<html::view> host(anchor ? anchor->view() : popup->view());
  if (!host) return false;

  bool shown = (popup->state & state_popup) != 0;
  if (mode != 1 && anchor && kind < 2 && !shown) close_popups_unless(anchor);

  auto request = std::make_shared<popup_placement>();
  request->owner = this;
  request->host = host;
  request->shown = shown;
  request->kind = kind;
  request->placement = placement;
  request->mode = mode;
  request->point = pt;

  if (shown) {
    popup->reset_layout(this);
    place_popup(*request, popup, anchor);
    host->reposition_child_windows();
    return true;
  }

  uint64_t before = popup->state & shown_bits;
  popup->reset_layout(this);
  popup->state = (popup->state | state_popup | state_content_non_editable) & ~state_content_editable;
  popup->restyle(this);
  if (html::style* s = popup->style(this, nullptr, 1)) s->load_images(this, popup->document());

  // The window calls this at once and whenever it positions itself; only the first call is a first
  // placement.
  auto place = [request, hold_popup, hold_anchor]() {
    gool::geom::rect_t<int> r = place_popup(*request, hold_popup, hold_anchor);
    request->shown = true;
    return r;
  };
  html::popup* window = host->create_popup_window(popup, anchor, mode, place, kind);
  if (!window) {
    // Nothing shows it: the element must not stay a popup, or the next show would only place it.
    popup->state = (popup->state & ~shown_bits) | before;
    popup->restyle(this);
    return false;
  }
  window->popup_kind = kind;
  // The popup keeps the request, so that a later move changes it and asks for a reposition.
  if (!window->place) window->place = place;
  window->placement = request;
  if (mode != 1 && anchor) set_state(anchor, this, state_owns_popup);
  update_element_window(anchor ? anchor : popup);
  return true;
}

}  // namespace html
