// The hosted child window of an element and how the engine window keeps it over the element.
#include "mswin/windowed_behavior.h"

#include "html/layout/element_extents.h"
#include "mswin/popup.h"
#include "mswin/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace html::behavior {

windowed::windowed(mswin::window* w, pal::window_handle h, html::element* e) : hwnd(h), element(e) {
  window_type = html::WINDOW_TYPE_CHILD;
  subscriptions = 0xFFFFFFFFu;
  if (e) e->extra_flags |= html::extra_flag_windowed;
  if (w) w->hosted_windows.push(tool::handle<html::ctl>(this));
}

const void* windowed::tag() {
  static const char the_tag = 0;
  return &the_tag;
}

windowed* windowed::of(html::element* e) {
  windowed* found = nullptr;
  e->for_each_behavior([&](html::ctl* b) {
    if (b->type_tag() != tag()) return false;
    found = static_cast<windowed*>(b);
    return true;
  });
  return found;
}

void windowed::detached(html::view* v, html::element* e) {
  tool::handle<windowed> self(this);
  element.clear();
  if (e) e->extra_flags &= ~html::extra_flag_windowed;
  auto* w = dynamic_cast<mswin::window*>(v);
  if (!w) return;
  tool::array<tool::handle<html::ctl>> kept;
  for (const tool::handle<html::ctl>& entry : w->hosted_windows)
    if (entry.ptr() != this) kept.push(entry);
  w->hosted_windows.swap(kept);
}

}  // namespace html::behavior

namespace mswin {

void reposition_hosted_windows(window& w) {
  constexpr uint32_t keep_order = pal::SWP_NOOWNERZORDER | pal::SWP_NOACTIVATE | pal::SWP_NOZORDER;
  // A move can run the application's code: walk a copy.
  tool::array<tool::handle<html::ctl>> entries = w.hosted_windows;
  for (const tool::handle<html::ctl>& entry : entries) {
    auto* b = static_cast<html::behavior::windowed*>(entry.ptr());
    tool::handle<html::element> e(b->host());
    pal::window_handle child = b->get_hwnd();
    if (!e || !w.shows(e) || !pal::is_window(child)) continue;
    const gool::geom::rect_t<int> box = e->content_box(&w, 4);
    // The box in the client area of the child's parent, which need not be this window.
    int x = box.left, y = box.top;
    pal::client_to_screen(w.hwnd(), x, y);
    const pal::window_handle parent = pal::parent_window(child);
    if (parent) pal::screen_to_client(parent, x, y);
    const bool visible = e->is_visible(&w) && !box.empty();
    // Its own shown state: the ancestors' does not matter here.
    const bool shown = (uint32_t(pal::window_long(child, pal::GWL_STYLE)) & pal::WS_VISIBLE) != 0;
    if (!visible) {
      if (shown)
        pal::set_window_pos(child, 0, 0, 0, 0, 0, keep_order | pal::SWP_NOMOVE | pal::SWP_NOSIZE | pal::SWP_HIDEWINDOW);
      continue;
    }
    pal::window_rect now;
    pal::window_bounds(child, now);
    int nx = now.left, ny = now.top;
    if (parent) pal::screen_to_client(parent, nx, ny);
    if (shown && nx == x && ny == y && now.width() == box.width() && now.height() == box.height()) continue;
    pal::set_window_pos(child, 0, x, y, box.width(), box.height(), keep_order | (shown ? 0 : pal::SWP_SHOWWINDOW));
  }
}

void reposition_element_windows(window& w) {
  constexpr uint32_t keep_order = pal::SWP_NOOWNERZORDER | pal::SWP_NOACTIVATE | pal::SWP_NOZORDER;
  tool::array<tool::handle<html::popup>> entries;
  {
    std::lock_guard<std::recursive_mutex> lock(w.popup_lock);
    entries = w.child_popups;
  }
  for (const tool::handle<html::popup>& entry : entries) {
    auto* p = dynamic_cast<popup*>(entry.ptr());
    tool::handle<html::element> e(p ? p->root() : nullptr);
    if (!e || !(e->extra_flags & html::extra_flag_windowed) || !pal::is_window(p->hwnd)) continue;
    const bool visible = w.shows(e) && e->is_visible(&w) && !e->border_box(&w, 5).empty();
    const bool shown = (uint32_t(pal::window_long(p->hwnd, pal::GWL_STYLE)) & pal::WS_VISIBLE) != 0;
    if (!visible) {
      if (shown)
        pal::set_window_pos(p->hwnd, 0, 0, 0, 0, 0, keep_order | pal::SWP_NOMOVE | pal::SWP_NOSIZE | pal::SWP_HIDEWINDOW);
      continue;
    }
    p->move_to_element();
    if (!shown) pal::show_window(p->hwnd, pal::SW_SHOWNOACTIVATE);
  }
}

void window::after_update() {
  reposition_hosted_windows(*this);
  reposition_element_windows(*this);
}

}  // namespace mswin
