// An engine window's popups: making the native window of a popup for an element, closing one (never
// inside a menu loop), and keeping shown popups over their elements.
#include <mutex>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "mswin/application.h"
#include "mswin/popup.h"
#include "mswin/window.h"
#include "mswin/windowed_behavior.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace mswin {

namespace {

using rect = gool::geom::rect_t<int>;

}  // namespace

tool::handle<popup> window::make_popup() { return nullptr; }

html::popup* window::create_popup_window(html::element* e, html::element* anchor, int type, std::function<rect()> place,
                                         int placement_mode) {
  const pal::window_handle owner = hwnd();
  if (!e || !owner || !pal::is_window(owner)) return nullptr;
  tool::handle<html::view> hold_view(this);
  tool::handle<html::element> element(e), hold_anchor(anchor);
  const html::style* s = e->style(this, nullptr, 1);
  const bool alpha = popup_needs_alpha(s, e);

  uint32_t ex_style = pal::WS_EX_NOACTIVATE;
  if (type == html::WINDOW_TYPE_POPUP || placement_mode == 4) ex_style |= pal::WS_EX_TOPMOST;
  remember_foreground();
  application::instance();
  register_popup_classes(true);

  pal::create_window_params c;
  c.class_name = alpha ? popup_transparent_class_name : popup_class_name;
  c.style = pal::WS_POPUP;
  c.ex_style = ex_style;
  c.parent = owner;  // an owned top-level: it stays above its owner
  const pal::window_handle h = pal::create_window(c);
  if (!h) {
    debug_print_w(0, 2, tool::wchars(u"unable to create popup window.\n"));
    return nullptr;
  }
  pal::set_timer(h, popup_timer_id, popup_timer_period_ms, nullptr);

  tool::handle<popup> p = make_popup();
  if (!p) {
    pal::destroy_window(h);
    return nullptr;
  }
  p->hwnd = h;
  p->placement_mode = placement_mode;
  p->window_type = type;
  p->set_root(e);
  p->set_anchor(anchor);
  p->place = place;
  {
    std::lock_guard<std::recursive_mutex> lock(popup_lock);
    child_popups.push(tool::handle<html::popup>(p.ptr()));
  }

  const rect r = place ? place() : rect{0, 0, -1, -1};
  p->placed_rect = r;
  p->size = r.empty() ? gool::geom::point_t<int>{0, 0} : gool::geom::point_t<int>{r.width(), r.height()};
  p->dirty_area = {0, 0, p->size.x - 1, p->size.y - 1};
  if (alpha) pal::set_window_long(h, pal::GWL_EXSTYLE, intptr_t(ex_style | pal::WS_EX_LAYERED));
  p->move_to_element();
  // The window's reference, given back at WM_DESTROY.
  p->add_ref();
  pal::set_window_long(h, pal::GWLP_USERDATA, intptr_t(reinterpret_cast<uintptr_t>(p.ptr())));
  install_popup_hook();

  pal::show_window(h, pal::SW_SHOWNOACTIVATE);
  // A new window is painted whole (the layer does not invalidate a window it shows).
  p->refresh();
  pal::update_window(h);
  // The window may already be gone: a handler of its first paint can close it.
  return pal::is_window(h) ? p.ptr() : nullptr;
}

void window::close_popup(html::element* e, bool restore_focus) {
  // A menu loop of a popup window keeps every popup open.
  if (in_menu_loop() || !e) return;
  tool::handle<html::view> hold(this);
  tool::handle<html::element> element(e);
  tool::handle<html::popup> p(popup_window_of(e));
  html::view::close_popup(e, restore_focus);
  if (auto* native = dynamic_cast<popup*>(p.ptr()); native && native->hwnd == 0) recheck_mouse(true);
}

void window::reposition_child_windows() {
  reposition_hosted_windows(*this);
  tool::array<tool::handle<html::popup>> entries;
  {
    std::lock_guard<std::recursive_mutex> lock(popup_lock);
    entries = child_popups;
  }
  for (const tool::handle<html::popup>& entry : entries) {
    auto* p = dynamic_cast<popup*>(entry.ptr());
    tool::handle<html::element> e(p ? p->root() : nullptr);
    if (!p || !e || p->window_type == html::WINDOW_TYPE_CHILD || !e->is_visible(this)) continue;
    if (!e->ldata) e->ensure_measured(this);
    p->move_to_element();
  }
}

}  // namespace mswin
