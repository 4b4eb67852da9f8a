// Frames and dialogs: the frame class and its procedure, the creation and placement of the native
// window, the dialog's destruction. Geometry from scripts is saturated before any sum, so that no
// rectangle edge overflows: positions to ±16,777,216, sizes to 1..32,767.
#include "mswin/frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "html/dom/element.h"
#include "html/view/popup_place.h"
#include "mswin/screens.h"
#include "pal/exe_icon.h"
#include "pal/window/focus.h"
#include "pal/window/icons.h"
#include "pal/window/message_box.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tool/debug_output.h"
#include "tool/utf8.h"

namespace mswin {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

constexpr int32_t inherit = int32_t(0x80000001u);
constexpr int position_limit = 16777216;
constexpr int size_limit = 32767;

// A geometry field: not set and inherit read as 0; positions saturate.
int position_of(int32_t v) {
  if (v == html::window_params::not_set || v == inherit) return 0;
  return std::clamp(v, -position_limit, position_limit);
}
int size_of(int32_t v) { return std::clamp(v, 1, size_limit); }

std::u16string u16(const std::string& s) {
  tool::wstring w = tool::wstring(tool::chars(s.c_str()));
  return std::u16string(w.c_str(), size_t(w.length()));
}

// The failed creation told to the user and to the debug output.
void report_create_failure() {
  uint32_t code = pal::last_window_error();
  std::u16string text16 = pal::window_error_text(code);
  tool::string text = tool::to_utf8(tool::wchars(text16.data(), text16.size()));
  std::string message(std::strlen(create_failure_call) + size_t(text.length()) + 40, '\0');
  int n = std::snprintf(message.data(), message.size(), "%s failed with error %d: %s", create_failure_call, int(code),
                        text.c_str());
  message.resize(size_t(std::clamp(n, 0, int(message.size()) - 1)));
  tool::debug_print(0, 2, "%s\n", message.c_str());
  pal::message_box(0, u16(message), u"Error");
}

// The window that owns or parents a new frame.
pal::window_handle parent_window_of(const html::window_params& p) {
  if (!p.parent || p.unowned) return pal::window_handle(p.parent_hwnd);
  auto* owner = dynamic_cast<window*>(p.parent.ptr());
  return owner ? owner->hwnd() : pal::window_handle(p.parent_hwnd);
}

// The outer rectangle of a window (inclusive edges).
rect outer_rect_of(pal::window_handle h) {
  if (window* w = window::from_handle(h)) return w->window_rect();
  pal::window_rect b;
  if (!pal::window_bounds(h, b)) return {0, 0, -1, -1};
  return {b.left, b.top, b.right - 1, b.bottom - 1};
}

rect grown(const rect& r, const rect& m) {
  return {r.left - m.left, r.top - m.top, r.right + m.right, r.bottom + m.bottom};
}

// The work area the frame is placed on.
rect work_area_for(window& w, const html::window_params& p) {
  if (p.screen != html::window_params::not_set) {
    screen_info info;
    if (get_screen_info(p.screen, info) || get_screen_info(0, info)) return info.work_area;
  }
  if (auto* owner = dynamic_cast<window*>(p.parent.ptr()); owner && owner->hwnd())
    return w.monitor_work_area(owner->window_rect());
  return w.monitor_work_area(rect{0, 0, -1, -1});
}

// The document's preferred size for the work area where the parameters give none (300 x 150 for
// nothing), as an outer rectangle at the parameters' position.
rect sized_by_document(window& w, const html::window_params& p, const rect& work, rect r) {
  html::element* root = w.root_element.ptr();
  if (!root || (p.width > 0 && p.height > 0)) return r;
  tool::handle<html::element> hold(root);
  int width = p.width > 0 ? p.width : 0, height = p.height > 0 ? p.height : 0;
  if (width <= 0) {
    root->ensure_measured(&w);
    width = std::clamp(root->max_content_width(&w) + root->inner_insets_x(&w) + root->outer_insets_x(&w), 0,
                       std::max(work.width(), 0));
  }
  if (width > 0 && width != root->laid_out_size().x) root->layout_at_size(&w, {width, std::max(work.height(), 1)});
  if (height <= 0)
    height = std::clamp(root->max_content_height(&w) + root->inner_insets_y(&w) + root->outer_insets_y(&w), 0,
                        std::max(work.height(), 0));
  width = width > 0 ? size_of(width) : 300;
  height = height > 0 ? size_of(height) : 150;
  int x = position_of(p.x), y = position_of(p.y);
  rect client{x, y, x + width - 1, y + height - 1};
  return w.current_frame_kind() == 0 ? grown(client, w.frame_margins()) : client;
}

// Places the outer rectangle by the alignment.
rect placed(window& w, const html::window_params& p, const rect& work, rect r) {
  constexpr int32_t not_set = html::window_params::not_set;
  int a = p.alignment;
  if (p.width == not_set && p.x != not_set) {
    r = html::place_at(r, a, {position_of(p.x), position_of(p.y)});
    return html::move_inside(r, work);
  }
  if (p.x != not_set) return r;
  if (a >= -9 && a <= -1) {
    pal::window_handle owner = 0;
    if (auto* v = dynamic_cast<window*>(p.parent.ptr())) owner = v->hwnd();
    if (!owner) owner = pal::owner_window(w.hwnd());
    if (!owner) owner = pal::parent_window(w.hwnd());
    if (!owner) return r;
    r = html::place_at(r, -a, html::keypad_point(outer_rect_of(owner), -a));
    w.fit_rect_to_monitor(r);
    return r;
  }
  if (a >= 1 && a <= 9) {
    r = html::place_at(r, a, html::keypad_point(work, a));
    return html::move_inside(r, work);
  }
  return r;
}

// Moves and sizes the window so that its outer rectangle is `r`.
void set_outer_rect(window& w, const rect& r) {
  pal::window_handle h = w.hwnd();
  rect m = w.frame_margins();
  int width = std::max(r.width() - m.left - m.right, 1), height = std::max(r.height() - m.top - m.bottom, 1);
  pal::set_window_pos(h, 0, r.left + m.left, r.top + m.top, width, height, pal::SWP_NOACTIVATE | pal::SWP_NOZORDER);
}

// Ends the creating state; a close asked for meanwhile is carried out now, as WM_CLOSE would be.
// A close the view asked for meanwhile destroys the window.
void finish_creation(window& w, frame_host& f, pal::window_handle h) {
  f.creating = 0;
  if (f.close_requested) {
    f.close_requested = 0;
    if (pal::is_window(h)) pal::send_message(h, pal::WM_CLOSE, f.close_wparam, 0);
  }
  if (w.close_is_pending() && w.hwnd() == h && pal::is_window(h)) w.destroy_window();
}

// The executable's frame icons: "VELKIN-FRAME-ICON" (and its small form), else the application
// icon 107; none when the executable carries neither.
void set_frame_class_icons(const std::u16string& class_name) {
  const struct {
    uintptr_t kind;
    const char16_t* group;
    int size;
  } icons[] = {{pal::ICON_BIG, u"VELKIN-FRAME-ICON", 256}, {pal::ICON_SMALL, u"VELKIN-FRAME-ICON-SMALL", 48}};
  for (const auto& i : icons) {
    pal::decoded_picture d;
    if (!pal::own_icon(i.group, i.size, d) && !pal::own_icon(u"107", i.size, d)) continue;
    pal::pixel_image picture;
    picture.width = d.width;
    picture.height = d.height;
    picture.pixels = std::move(d.pixels);
    pal::set_class_icon(class_name, i.kind, &picture);
  }
}

}  // namespace

std::u16string frame_class_name(const char16_t* suffix) {
  std::u16string name = std::u16string(u"B-GLADE-FRAME") + (suffix ? suffix : u"");
  pal::window_class cls;
  cls.name = name;
  cls.style = pal::CS_HREDRAW | pal::CS_VREDRAW;
  cls.procedure = frame_window_proc;
  cls.cursor.theme_name = "default";
  // A class registered before stays as it is, its icons too.
  if (pal::register_class(cls)) set_frame_class_icons(name);
  return name;
}

bool create_frame_native(window& w, frame_host& f, const html::window_params& p, const char16_t* suffix) {
  std::u16string class_name = frame_class_name(suffix);
  f.host_proc = p.host_proc;
  f.host_param = p.host_proc_param;
  f.creating = 1;
  f.close_requested = 0;
  w.main_window = p.main_window != 0;

  pal::create_window_params c;
  c.class_name = class_name;
  c.caption = std::u16string(p.caption.c_str(), size_t(p.caption.length()));
  c.style = p.style;
  c.ex_style = p.ex_style;
  c.parent = parent_window_of(p);
  c.create_param = static_cast<window*>(&w);
  if (p.width > 0 && p.height > 0) {
    // The layer places client areas: a client size is taken as it is, an outer one is corrected
    // once the frame's decoration is known.
    c.x = position_of(p.x), c.y = position_of(p.y);
    c.width = size_of(p.width), c.height = size_of(p.height);
  } else {
    c.x = c.y = c.width = c.height = pal::CW_USEDEFAULT;
  }
  tool::handle<window> hold(&w);
  pal::window_handle h = pal::create_window(c);
  if (!h) {
    f.creating = 0;
    f.close_requested = 0;
    // No error: the window was made and went again meanwhile (its owner was destroyed).
    if (pal::last_window_error() != 0) report_create_failure();
    return false;
  }
  // A close during the window's creation: the document is not loaded, nothing is placed.
  if (f.close_requested) {
    finish_creation(w, f, h);
    return pal::is_window(h);
  }
  // Whenever the window went meanwhile, creation ends there.
  auto gone = [&] {
    f.creating = 0;
    f.close_requested = 0;
    return false;
  };
  if (w.hwnd() != h) w.on_attach(h);
  w.setup(p);
  if (!pal::is_window(h)) return gone();
  if (!w.explicitly_placed) {
    rect work = work_area_for(w, p);
    rect r = w.window_rect();
    // An outer size given: the rectangle is that size, decoration included.
    if (p.width > 0 && p.height > 0 && !p.client)
      r = {r.left, r.top, r.left + size_of(p.width) - 1, r.top + size_of(p.height) - 1};
    r = sized_by_document(w, p, work, r);
    if (!pal::is_window(h)) return gone();
    r = placed(w, p, work, r);
    set_outer_rect(w, r);
  }
  if (!pal::is_window(h)) return gone();
  finish_creation(w, f, h);
  return pal::is_window(h);
}

bool create_dialog_native(window& w, frame_host& f, const html::window_params& p, const char16_t* suffix) {
  tool::handle<window> hold(&w);
  create_frame_native(w, f, p, suffix);
  pal::window_handle h = w.hwnd();
  if (h && pal::is_window(h) && !w.current_document()) w.destroy_window();
  return w.hwnd() && pal::is_window(w.hwnd());
}

bool destroy_dialog_window(window& w) {
  pal::window_handle h = w.hwnd();
  if (!h) return false;
  pal::window_handle owner = pal::owner_window(h);
  if (!owner || !pal::is_window(owner)) {
    pal::destroy_window(h);
    return true;
  }
  pal::enable_window(owner, true);
  pal::destroy_window(h);
  if (pal::is_window(owner)) pal::set_active_window(owner);
  return true;
}

intptr_t frame_window_proc(pal::window_handle h, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (message == pal::WM_CREATE) {
    auto* cs = reinterpret_cast<const pal::create_struct*>(lparam);
    if (auto* w = cs && cs->params ? static_cast<window*>(cs->params->create_param) : nullptr) w->on_attach(h);
    return 0;
  }
  tool::handle<window> w(window::from_handle(h));
  frame_host* f = w ? dynamic_cast<frame_host*>(w.ptr()) : nullptr;
  if (message == pal::WM_DESTROY && w) {
    if (w->main_window) pal::post_quit(0);
    if (f) f->host_proc = nullptr, f->host_param = nullptr;
  }
  bool handled = false;
  intptr_t result = handle_window_message(h, message, wparam, lparam, &handled);
  if (f && f->host_proc && w->hwnd() == h) {
    bool host_handled = false;
    intptr_t answer = f->host_proc(h, message, wparam, lparam, f->host_param, &host_handled);
    if (host_handled) result = answer, handled = true;
  }
  if (message == pal::WM_CLOSE && w) {
    if (f && f->creating) {
      f->close_requested = 1;
      f->close_wparam = wparam;
    } else if (!handled && w->hwnd() == h) {
      w->destroy_window();
    }
    return 0;
  }
  // A view that asked to close is destroyed once the message is done.
  if (w && w->hwnd() == h && !(f && f->creating) && w->close_is_pending()) w->destroy_window();
  return handled ? result : pal::default_window_procedure(h, message, wparam, lparam);
}

}  // namespace mswin
