// The message dispatcher of engine windows and the procedure of the child class. Every message that
// reaches a window with a view runs with the view held and current on the thread; after each call
// that may re-enter the message loop the window is checked again, so that nothing reaches a view
// once WM_DESTROY has unbound it.
#include <optional>

#include "gool/cursor.h"
#include "gool/process_services.h"
#include "gool/theme.h"
#include "html/dom/element.h"
#include "mswin/application.h"
#include "mswin/popup.h"
#include "mswin/raw_input.h"
#include "mswin/system_color.h"
#include "mswin/view_input.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "mswin/window_proc_rules.h"
#include "pal/window/focus.h"
#include "pal/window/input.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/scroll_bars.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace mswin {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

window_view_maker view_maker = nullptr;

// The application's view for an existing window; a plain engine window when the backend makes none.
tool::handle<html::view> make_window_view(const html::window_params& params) {
  tool::handle<html::view> v;
  if (view_maker) {
    view_maker(v, params);
    return v;
  }
  if (application* app = application::instance()) app->create_window(v, params);
  if (!v) v = new window(params);
  return v;
}

// WM_CREATE or WM_INITDIALOG of a window without a view: the host attaches the engine.
intptr_t create_view(pal::window_handle h, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (html::view::from_hwnd(h)) return 0;
  uint32_t ex_style = uint32_t(pal::window_long(h, pal::GWL_EXSTYLE));
  uint32_t style = uint32_t(pal::window_long(h, pal::GWL_STYLE));
  // No session notifications exist here: that registration is skipped.
  html::view* parent = nullptr;
  if (message == pal::WM_CREATE && lparam) {
    // Every window lives on the main thread, the one running this procedure.
    auto* cs = reinterpret_cast<const pal::create_struct*>(lparam);
    if (cs->params && cs->params->parent) parent = html::view::from_hwnd(cs->params->parent);
  }
  html::window_params params(html::window_frame);
  if (style & pal::WS_CHILD) params.type = html::window_child;
  if (ex_style & pal::WS_EX_NOREDIRECTIONBITMAP) params.direct = 1;
  params.parent = parent;
  params.rtl = (ex_style & pal::WS_EX_LAYOUTRTL) ? 1 : 0;
  if (wparam == own_machine_marker) params.own_vm = 1;

  tool::handle<html::view> v = make_window_view(params);
  auto* w = dynamic_cast<window*>(v.ptr());
  if (!w) return -1;
  w->on_attach(h);
  w->setup(params);
  w->refresh_pixels_per_inch();
  return 0;
}

// The view's mouse entry with the touch bit while a gesture's finger hovers.
bool mouse_entry(window* w, uint32_t code, uint32_t buttons, uint32_t key_state, point pt) {
  if (html::tristate_yes(w->touch_active)) key_state |= key_touch;
  return w->on_mouse_raw(code, buttons, key_state, pt);
}

// Mouse and wheel messages: the press takes the system focus first (under the click-focus guard)
// unless the window is minimized or hidden.
bool mouse_message(window* w, pal::window_handle h, uint32_t message, uintptr_t wparam, intptr_t lparam,
                   bool& handled) {
  mouse_call m;
  if (!mouse_call_of(h, message, wparam, lparam, html::tristate_yes(w->touch_active), m)) return false;
  if (m.code == html::MOUSE_WHEEL) {
    // The wheel's screen point becomes window coordinates: client-relative for a standard frame,
    // window-relative for a custom one.
    point pt = screen_to_window(h, {pal::lparam_x(lparam), pal::lparam_y(lparam)}, w->current_frame_kind() == 0);
    m.x = pt.x, m.y = pt.y;
  } else {
    w->last_mouse_point = {m.x, m.y};
  }
  // A press completes the composition under way before anything else sees it.
  if (m.code == html::MOUSE_DOWN) {
    w->ime.complete_composition(h);
    if (w->hwnd() != h) return true;
  }
  if (m.code == html::MOUSE_DOWN && pal::focus_window() != h) {
    int32_t state = w->window_state();
    if (state != 2 && state != 4) {
      uint8_t saved = w->click_focus;
      w->click_focus = 1;
      pal::set_focus(h);
      w->click_focus = saved;
      if (w->hwnd() != h) return true;  // the focus change closed the window
    }
  }
  handled = w->on_mouse_raw(m.code, m.buttons, m.key_state, {m.x, m.y});
  return true;
}

// WM_NCMOUSEMOVE of a custom frame: a move in window coordinates, with the cursor and capture
// setters held off. wParam is the hit-test code, not a button word: the buttons are the left and
// right ones held (a move over the caption, HTCAPTION 2, would otherwise report the right button).
intptr_t non_client_move(window* w, pal::window_handle h, uintptr_t /*hit*/, intptr_t lparam, bool& handled) {
  if (!w->controls) return 0;
  point pt = screen_to_window(h, {pal::lparam_x(lparam), pal::lparam_y(lparam)}, false);
  w->last_mouse_point = pt;
  uint32_t buttons = (pal::key_state(pal::VK_LBUTTON) < 0 ? 1u : 0u) | (pal::key_state(pal::VK_RBUTTON) < 0 ? 2u : 0u);
  uint8_t saved = w->nc_move_guard;
  w->nc_move_guard = 1;
  handled = mouse_entry(w, html::MOUSE_MOVE, buttons, key_state_now(), pt);
  w->nc_move_guard = saved;
  return 0;
}

// Settings, display, composition, colour or session changes: everything cached from the system
// is read again. Stops when a step closes the window.
void refresh_from_system(window* w, pal::window_handle h) {
  w->sweep_child_views();
  if (w->hwnd() != h) return;
  w->refresh_pixels_per_inch();
  clear_accent_color();
  w->refresh();
  if (w->hwnd() != h) return;
  w->on_size(w->current_client_size());
  if (w->hwnd() != h) return;
  w->refresh_media();
}

// WM_SIZING and WM_MOVING carry an exclusive rectangle that the view sees inclusive.
rect inclusive(const pal::window_rect& r) { return {r.left, r.top, r.right - 1, r.bottom - 1}; }
void write_back(pal::window_rect& out, const rect& r) { out = {r.left, r.top, r.right + 1, r.bottom + 1}; }

// WM_SETCURSOR over the client area of the window itself shows the window's cursor.
intptr_t set_cursor_message(window* w, pal::window_handle h, uintptr_t wparam, intptr_t lparam, bool& handled) {
  if (pal::loword(uint64_t(lparam)) != pal::HTCLIENT || pal::window_handle(wparam) != h) return 0;
  if (w->current_cursor) {
    tool::handle<gool::cursor> c = w->current_cursor;
    w->set_cursor(c);
    handled = true;
  }
  return 1;
}

// WM_GETMINMAXINFO: the window's track sizes grown by its frame.
void track_sizes(window* w, intptr_t lparam, bool& handled) {
  auto* info = reinterpret_cast<pal::min_max_info*>(lparam);
  if (!info) return;
  rect margins = w->frame_margins();
  point size, window_size;
  if (w->min_track_size(size) && track_size_with_frame(size, margins, window_size)) {
    info->min_track = {window_size.x, window_size.y};
    handled = true;
  }
  if (w->max_track_size(size) && track_size_with_frame(size, margins, window_size))
    info->max_track = {window_size.x, window_size.y};
}

// WM_HSCROLL / WM_VSCROLL: a native scroll bar's request to the root's scroll handler.
bool scroll_bar_message(window* w, uint32_t message, uintptr_t wparam) {
  uint32_t code = 0;
  uint32_t request = pal::loword(wparam);
  if (!scroll_code(request, code)) return false;
  // A drag's position is the bar's track position, which is not cut to the message's 16 bits.
  int32_t position = pal::hiword(wparam);
  if (request == uint32_t(pal::SB_THUMBTRACK)) {
    pal::scroll_info info;
    info.mask = pal::SIF_TRACKPOS;
    if (pal::get_scroll_info(w->hwnd(), message == pal::WM_VSCROLL ? pal::SB_VERT : pal::SB_HORZ, info))
      position = info.track_pos;
  }
  tool::handle<html::element> root = w->root_element;
  if (!root) return false;
  html::event_scroll evt(root, code, position, message == pal::WM_VSCROLL, 0, 0);
  return root->on_scroll(w, evt);
}

// The tray icon's callback: a click released over the icon, at the cursor.
intptr_t tray_callback(window* w, intptr_t lparam, bool& handled) {
  int button = lparam == intptr_t(pal::WM_LBUTTONUP) ? 1 : lparam == intptr_t(pal::WM_RBUTTONUP) ? 2 : 0;
  if (!button) return 0;
  point pt;
  pal::cursor_position(pt.x, pt.y);
  handled = w->on_tray_icon(pt, button, 255);
  return 0;
}

// WM_THEMECHANGED: a change when there is no native theme yet, or when re-evaluating it gives
// another object. The first window told re-evaluates for all of them, so every engine window
// hears of the change then (those told later find the theme settled).
void on_theme_changed(window* w) {
  tool::handle<gool::theme> before = gool::theme::instance(gool::theme_peek);
  if (before && gool::theme::instance(gool::theme_reevaluate).ptr() == before.ptr()) return;
  for (const tool::handle<html::view>& v : html::view::snapshot_all())
    if (v.ptr() != w && dynamic_cast<window*>(v.ptr())) v->on_media_change();
  w->on_media_change();
}

bool is_refresh_message(uint32_t message, uintptr_t wparam) {
  switch (message) {
    case pal::WM_SETTINGCHANGE:
    case pal::WM_DISPLAYCHANGE:
    case pal::WM_DWMCOMPOSITIONCHANGED:
    case pal::WM_DWMCOLORIZATIONCOLORCHANGED: return true;
    case pal::WM_WTSSESSION_CHANGE: return wparam == 5 || wparam == 8;  // logon, unlock
    default: return false;
  }
}

// One message to the window's view (held and current on the thread by the caller).
intptr_t dispatch(window* w, pal::window_handle h, uint32_t message, uintptr_t wparam, intptr_t lparam, bool& handled) {
  if (mouse_message(w, h, message, wparam, lparam, handled)) return 0;
  key_call k;
  if (key_call_of(message, wparam, lparam, k)) {
    handled = w->on_key(k.kind, k.code, k.key_state);
    return 0;
  }
  if (is_refresh_message(message, wparam)) {
    refresh_from_system(w, h);
    return 0;
  }
  if (message != 0 && message == whois_message()) {
    std::lock_guard<std::recursive_mutex> lock(w->view_lock);
    if (lparam) *reinterpret_cast<html::element**>(lparam) = w->root_element.ptr();
    // Handled, so that the reply reaches the asker rather than the default procedure's 0.
    handled = true;
    return whois_reply;
  }
  if (message != 0 && message == idle_message()) {
    w->do_idle_now();
    handled = true;
    return 0;
  }
  if (message != 0 && message == tray_callback_message()) return tray_callback(w, lparam, handled);
  if (on_ime_message(w, h, message, wparam, lparam, handled)) return 0;

  switch (message) {
    case pal::WM_MOVE: w->on_move(); return 0;
    case pal::WM_SIZE: {
      point size;
      if (size_report(wparam, lparam, w->current_client_size(), size)) w->on_size(size);
      return 0;
    }
    case pal::WM_ACTIVATE:
      w->on_activation(activation_code(wparam));
      if (w->hwnd() == h) w->refresh();
      return 0;
    case pal::WM_SETFOCUS: w->on_set_focus(pal::window_handle(wparam)); handled = true; return 0;
    case pal::WM_KILLFOCUS: w->on_kill_focus(pal::window_handle(wparam)); handled = true; return 0;
    case pal::WM_ENABLE: w->enable(wparam != 0); return 0;
    case pal::WM_PAINT: w->on_paint(); handled = true; return 0;
    case pal::WM_CLOSE: {
      // wParam is the window itself when the engine posted the close.
      uint32_t reason = pal::window_handle(wparam) == h ? 1 : 0;
      tool::handle<html::element> root = w->root_element;
      handled = !w->ask_close(root, reason);
      return 0;
    }
    case pal::WM_ERASEBKGND: handled = true; return 1;
    case pal::WM_SETCURSOR: return set_cursor_message(w, h, wparam, lparam, handled);
    case pal::WM_GETMINMAXINFO: track_sizes(w, lparam, handled); return 0;
    case pal::WM_WINDOWPOSCHANGED: w->track_show_state(); return 0;
    case pal::WM_CONTEXTMENU: {
      point pt{pal::lparam_x(lparam), pal::lparam_y(lparam)};
      pal::screen_to_client(h, pt.x, pt.y);
      handled = w->on_context_menu(pt);
      return 0;
    }
    case pal::WM_STYLECHANGED: {
      auto* change = reinterpret_cast<const pal::style_change*>(lparam);
      if (change && wparam == uintptr_t(intptr_t(pal::GWL_EXSTYLE)) &&
          ((change->old_style ^ change->new_style) & pal::WS_EX_LAYERED))
        w->reset_graphics();
      return 0;
    }
    case pal::WM_NCCALCSIZE: return w->on_nc_calc_size(wparam, lparam, handled);
    case pal::WM_NCHITTEST: return w->on_nc_hit_test(lparam, handled);
    case pal::WM_GETDLGCODE: handled = true; return 6;  // DLGC_WANTTAB | DLGC_WANTALLKEYS
    case pal::WM_GETOBJECT: return w->on_get_object(wparam, lparam, handled);
    case pal::WM_NCMOUSEMOVE: return non_client_move(w, h, wparam, lparam, handled);
    case pal::WM_INPUT: on_raw_input(lparam, w); return 0;
    case pal::WM_TIMER: handled = w->on_timer(uint64_t(wparam)); return 0;
    case pal::WM_HSCROLL:
    case pal::WM_VSCROLL: handled = scroll_bar_message(w, message, wparam); return 0;
    case pal::WM_GESTURENOTIFY: return on_gesture_notify(w, h, lparam, handled);
    case pal::WM_GESTURE: return on_gesture(w, h, wparam, lparam, handled);
    case pal::WM_SIZING: {
      auto* r = reinterpret_cast<pal::window_rect*>(lparam);
      if (!r) return 0;
      rect area = inclusive(*r);
      if (!w->on_sizing(sizing_position(wparam), area)) return 0;
      write_back(*r, area);
      handled = true;
      return 1;
    }
    case pal::WM_CAPTURECHANGED:
      // Another window took the capture: the element capture goes, the system's is not touched.
      if (pal::window_handle(lparam) != h) w->html::view::set_capture(nullptr);
      handled = true;
      return 0;
    case pal::WM_MOVING: {
      auto* r = reinterpret_cast<pal::window_rect*>(lparam);
      if (!r) return 0;
      rect area = inclusive(*r);
      if (w->on_moving(area)) write_back(*r, area);
      return 0;
    }
    case pal::WM_ENTERSIZEMOVE: w->on_enter_size_move(); return 0;
    case pal::WM_EXITSIZEMOVE: w->on_exit_size_move(); return 0;
    case tablet_gesture_status_query: handled = true; return 0x10000;  // flicks disabled
    case pal::WM_DPICHANGED: {
      auto* r = reinterpret_cast<const pal::window_rect*>(lparam);
      rect suggested = r ? inclusive(*r) : rect{};
      w->on_dpi_changed({pal::loword(wparam), pal::hiword(wparam)}, suggested);
      return 1;
    }
    case pal::WM_GETDPISCALEDSIZE: return 1;
    case pal::WM_PRINTCLIENT: {
      pal::window_rect client;
      pal::client_rect(h, client);
      w->print_client(wparam, inclusive(client));
      return 0;
    }
    case pal::WM_THEMECHANGED:
      if (gool::theming_flag()) on_theme_changed(w);
      return 0;
    default: return 0;
  }
}

// WM_DESTROY: the view is torn away from the window, in order; the caller's scope is ended early.
void tear_down(window* w, std::optional<html::current_view_scope>& scope) {
  tool::handle<html::view> hold(w);
  w->detach();
  w->on_detach();
  remove_popup_hook_when_idle();
  scope.reset();
}

}  // namespace

void set_window_view_maker(window_view_maker maker) { view_maker = maker; }

intptr_t window::on_nc_hit_test(intptr_t lparam, bool& handled) {
  handled = false;
  pal::window_handle h = hwnd();
  // A standard frame takes the system's hit test.
  if (!controls || !h) return 0;
  point pt{pal::lparam_x(lparam), pal::lparam_y(lparam)};
  pal::screen_to_client(h, pt.x, pt.y);
  handled = true;
  // The document answers with the window part under the point (HTCAPTION, HTCLIENT, HTLEFT ...).
  if (tool::handle<html::element> root = root_element) {
    html::event_mouse query(root, pt, 0, 0);
    query.code_word = hit_test_query;
    if (send_mouse_phases(root, query)) {
      tool::value answer = query.data();
      return answer.is_int() || answer.is_float() ? answer.get_int(0) : 0;
    }
    if (hwnd() != h) return 0;
  }
  // Nobody answered: the system's, without sizing borders on a window that cannot be sized.
  return fixed_size_hit_test(pal::default_window_procedure(h, pal::WM_NCHITTEST, 0, lparam), is_resizable());
}

intptr_t handle_window_message(pal::window_handle h, uint32_t message, uintptr_t wparam, intptr_t lparam,
                               bool* handled_out) {
  bool handled = false;
  if (handled_out) *handled_out = false;
  if (message == pal::WM_CREATE || message == pal::WM_INITDIALOG) return create_view(h, message, wparam, lparam);
  tool::handle<window> w(window::from_handle(h));
  if (!w) return 0;
  std::optional<html::current_view_scope> scope(std::in_place, w.ptr());
  w->last_message_time = pal::message_clock();
  intptr_t result = 0;
  if (message == pal::WM_DESTROY)
    tear_down(w, scope);
  else
    result = dispatch(w, h, message, wparam, lparam, handled);
  if (handled_out) *handled_out = handled;
  return result;
}

intptr_t child_window_proc(pal::window_handle h, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  bool handled = false;
  intptr_t result = handle_window_message(h, message, wparam, lparam, &handled);
  // A view that asked to close is destroyed now. It is held while its lock is taken, and the lock
  // is left before the window goes: destroying it releases the view.
  if (tool::handle<window> w = window::from_handle(h))
    if (w->close_is_pending()) w->destroy_window();
  return handled ? result : pal::default_window_procedure(h, message, wparam, lparam);
}

}  // namespace mswin
