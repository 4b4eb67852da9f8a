// The popup hook: every message taken off the queue is offered to the views' popups, newest view
// first. A press outside a view's popups closes them (the press goes on to its window); mouse input
// over a popup is re-targeted to the owner window, whose view hit-tests its popups first.
#include <mutex>

#include "html/dom/element.h"
#include "html/view/view.h"
#include "mswin/popup.h"
#include "mswin/window.h"
#include "pal/window/focus.h"
#include "pal/window/messages.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace mswin {

namespace {

using point = gool::geom::point_t<int>;

thread_local bool hook_installed = false;

bool has_popups(html::view* v) {
  std::lock_guard<std::recursive_mutex> lock(v->popup_lock);
  for (const tool::handle<html::popup>& p : v->child_popups)
    if (p->window_type != html::WINDOW_TYPE_CHILD && p->is_popup_window()) return true;
  return false;
}

pal::window_handle view_window(html::view* v) {
  auto* w = dynamic_cast<mswin::window*>(v);
  return w ? w->hwnd() : 0;
}

bool is_client_frame(html::view* v) {
  auto* w = dynamic_cast<mswin::window*>(v);
  return w && w->current_frame_kind() == 0;
}

// The popup is moved to the end of the view's list, the top of its stacking order.
void bring_to_top(html::view* v, popup* p) {
  {
    std::lock_guard<std::recursive_mutex> lock(v->popup_lock);
    for (size_t i = 0; i < v->child_popups.size(); ++i)
      if (v->child_popups[i].ptr() == p) {
        tool::handle<html::popup> keep = v->child_popups[i];
        v->child_popups.remove(i);
        v->child_popups.push(keep);
        break;
      }
  }
  pal::set_window_pos(p->hwnd, pal::HWND_TOP, 0, 0, 0, 0,
                      pal::SWP_NOOWNERZORDER | pal::SWP_NOACTIVATE | pal::SWP_NOMOVE | pal::SWP_NOSIZE);
}

bool on_press(html::view* v, pal::message& m) {
  int x = pal::lparam_x(m.lparam), y = pal::lparam_y(m.lparam);
  pal::client_to_screen(m.window, x, y);
  tool::handle<popup> p = find_popup(v, pal::window_from_point(x, y));
  if (!p) {
    v->close_all_popups();
    return false;
  }
  if (p->window_type == html::WINDOW_TYPE_TOOL)
    if (auto* w = dynamic_cast<mswin::window*>(v); w && !w->is_active()) w->activate(true);
  if (tool::handle<html::element> e = p->root()) v->close_popups_of(e);
  if ((p->window_type == html::WINDOW_TYPE_POPUP || p->window_type == html::WINDOW_TYPE_TOOL) &&
      p->placement_mode > 2 && pal::is_window(p->hwnd))
    bring_to_top(v, p);
  return retarget_to_view(v, m);
}

// A message of one of the view's popup windows.
bool over_popup(html::view* v, const pal::message& m) { return find_popup(v, m.window) != nullptr; }

bool popup_hook(pal::message& m) {
  // The views are taken counted under the registry's lock and filtered outside it: closing popups
  // runs events that may open or close views.
  tool::array<tool::handle<html::view>> views = html::view::snapshot_all();
  for (size_t i = views.size(); i-- > 0;)
    if (filter_popup_message(views[i], m)) break;
  return true;  // the message, rewritten or not, goes on to its window
}

}  // namespace

tool::handle<popup> find_popup(html::view* v, pal::window_handle h) {
  if (!v || !h) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(v->popup_lock);
  for (const tool::handle<html::popup>& entry : v->child_popups) {
    auto* p = dynamic_cast<popup*>(entry.ptr());
    if (p && p->hwnd == h && p->window_type != html::WINDOW_TYPE_CHILD) return tool::handle<popup>(p);
  }
  return nullptr;
}

bool retarget_to_view(html::view* v, pal::message& m) {
  const pal::window_handle target = view_window(v);
  if (!target || m.window == target) return false;
  const bool client = is_client_frame(v);
  point pt = window_to_screen(m.window, {pal::lparam_x(m.lparam), pal::lparam_y(m.lparam)}, client);
  pt = screen_to_window(target, pt, client);
  m.lparam = pal::point_lparam(pt.x, pt.y);
  m.window = target;
  return true;
}

bool filter_popup_message(html::view* v, pal::message& m) {
  if (!v || !has_popups(v)) return false;
  tool::handle<html::view> hold(v);
  const pal::window_handle own = view_window(v);
  if (!own || !pal::is_window(own)) {
    v->close_all_popups();
    return false;
  }
  switch (m.code) {
    case pal::WM_NCLBUTTONDOWN:
    case pal::WM_NCRBUTTONDOWN:
    case pal::WM_NCMBUTTONDOWN:
    case pal::WM_NCXBUTTONDOWN:
      // lParam is a screen point.
      if (!find_popup(v, pal::window_from_point(pal::lparam_x(m.lparam), pal::lparam_y(m.lparam))))
        v->close_all_popups();
      return false;
    case pal::WM_LBUTTONDOWN:
    case pal::WM_RBUTTONDOWN:
    case pal::WM_MBUTTONDOWN:
    case pal::WM_XBUTTONDOWN:
      return on_press(v, m);
    case pal::WM_MOUSEWHEEL:
      if (!over_popup(v, m)) return false;
      m.window = own;  // the point is on the screen already
      return true;
    case pal::WM_MOUSEMOVE:
    case pal::WM_LBUTTONUP:
    case pal::WM_LBUTTONDBLCLK:
    case pal::WM_RBUTTONUP:
    case pal::WM_RBUTTONDBLCLK:
    case pal::WM_MBUTTONUP:
    case pal::WM_MBUTTONDBLCLK:
    case pal::WM_XBUTTONUP:
      return over_popup(v, m) && retarget_to_view(v, m);
    default:
      return false;  // WM_XBUTTONDBLCLK and WM_MOUSEHWHEEL among them
  }
}

void install_popup_hook() {
  if (hook_installed) return;
  pal::set_get_message_filter(popup_hook);
  hook_installed = true;
}

void remove_popup_hook_when_idle() {
  if (!hook_installed || !html::view::snapshot_all().is_empty()) return;
  pal::set_get_message_filter(nullptr);
  hook_installed = false;
}

bool popup_hook_installed() { return hook_installed; }

}  // namespace mswin
