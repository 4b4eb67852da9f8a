// The engine window's accessibility: WM_GETOBJECT hands clients an object for the root element,
// and once a client has asked, focus moves, value and state changes, popups and live regions are
// reported to the event stream with the element's unique node id as the child id.
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/behavior_delivery.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/window_params.h"
#include "mswin/accessible.h"
#include "mswin/window.h"
#include "pal/accessibility/objects.h"

namespace mswin {

using namespace pal::acc;

namespace {

// The code of the live-region change the view posts for a CONTENT_CHANGED of a live region.
constexpr uint32_t live_region_change = 28;

// The events a behaviour event code reports (up to two); none when the code reports nothing.
struct report {
  uint32_t first = 0, second = 0;
};

report report_of(const html::event_behavior& e) {
  html::element* target = e.target.ptr();
  const bool menu = target && target->tag_id() == html::tag::t_menu;
  switch (e.code()) {
    case html::BUTTON_STATE_CHANGED:
    case html::SELECT_SELECTION_CHANGED: return {EVENT_OBJECT_STATECHANGE};
    case html::EDIT_VALUE_CHANGED: return {EVENT_OBJECT_VALUECHANGE};
    case html::CHANGE: return {e.is_handled() ? 0u : EVENT_OBJECT_VALUECHANGE};
    case html::POPUP_READY: return {EVENT_OBJECT_SHOW, menu ? EVENT_SYSTEM_MENUPOPUPSTART : 0u};
    case html::POPUP_DISMISSED: return {EVENT_OBJECT_HIDE, menu ? EVENT_SYSTEM_MENUPOPUPEND : 0u};
    case html::MENU_ITEM_ACTIVE: return {EVENT_OBJECT_FOCUS};
    case live_region_change: return {html::aria_live(target) ? EVENT_OBJECT_LIVEREGIONCHANGED : 0u};
    default: return {};
  }
}

}  // namespace

intptr_t window::on_get_object(uintptr_t wparam, intptr_t lparam, bool& handled) {
  handled = false;
  std::lock_guard<std::recursive_mutex> lock(view_lock);
  accessibility = 1;
  if (int32_t(lparam) != OBJID_CLIENT) return 0;
  tool::handle<html::element> root = root_element;
  if (!root) return 0;
  auto* object = new html::accessible(root);
  object->add_ref();
  intptr_t result = lresult_from_object(iid::accessible, wparam, object);
  if (result == CO_E_NOTINITIALIZED) {
    ole_initialize();
    ole_initialized = 1;
    result = lresult_from_object(iid::accessible, wparam, object);
  }
  object->release();
  object->release();
  handled = true;
  return result;
}

void window::report_accessibility(uint32_t event, html::element* e) {
  if (!event || !e || !html::tristate_yes(accessibility)) return;
  notify_win_event(event, hwnd(), OBJID_CLIENT, e->uid());
}

bool window::send_event(html::event_behavior& e) {
  if (e.target && html::tristate_yes(accessibility)) {
    const report r = report_of(e);
    tool::handle<html::element> target = e.target;
    report_accessibility(r.first, target);
    report_accessibility(r.second, target);
  }
  return html::view::send_event(e);
}

void window::close_popups_unless_focused(html::element* e, bool skip) {
  if (skip) report_accessibility(EVENT_OBJECT_FOCUS, e);
}

void window::accessibility_focus(html::element* e) { report_accessibility(EVENT_OBJECT_FOCUS, e); }

}  // namespace mswin
