// Window classes, handles and procedures over the layer's window table; destruction order and the
// rule that no message reaches a dead handle are kept here.
#include "pal/window/window.h"

#include "pal/window/icons.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "pal/window/focus.h"
#include "pal/window/gestures.h"
#include "pal/window/icons.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_drag.h"
#include "pal/window/window_geometry.h"
#include "pal/window/window_state.h"

namespace pal {

using window_detail::driver;
using window_detail::find_locked;
using window_detail::layer_state;
using window_detail::state;

namespace window_detail {

layer_state& state() {
  static layer_state* s = new layer_state;  // lives to the end: procedures may run at exit
  return *s;
}

void forget_window_locked(layer_state& s, window_handle window) {
  auto drop = [window](std::deque<message>& q) {
    q.erase(std::remove_if(q.begin(), q.end(), [window](const message& m) { return m.window == window; }),
            q.end());
  };
  drop(s.posted);
  drop(s.input);
  for (auto it = s.timers.lower_bound({window, 0}); it != s.timers.end() && it->first.first == window;)
    it = s.timers.erase(it);
  s.needs_paint.erase(window);
  std::erase(s.top_levels, window);
  if (s.active == window) s.active = 0;
  if (s.focus == window) s.focus = 0;
}

window_record* find_locked(layer_state& s, window_handle window) {
  auto it = s.windows.find(window);
  return it == s.windows.end() ? nullptr : &it->second;
}

native_window describe_locked(layer_state& s, window_handle window) {
  auto& w = s.windows.at(window);
  return {window, w.parent, w.owner, w.cls.name, w.caption, w.style, w.ex_style, w.bounds, w.own_frame};
}

window_handle top_level_locked(layer_state& s, window_handle window) {
  auto* w = find_locked(s, window);
  while (w && w->parent) {
    window = w->parent;
    w = find_locked(s, window);
  }
  return w ? window : 0;
}

void screen_origin_locked(layer_state& s, window_handle window, int& x, int& y) {
  x = y = 0;
  for (auto* w = find_locked(s, window); w; w = find_locked(s, w->parent)) {
    x += w->bounds.left;
    y += w->bounds.top;
  }
}

}  // namespace window_detail

namespace {

uint32_t window_style(window_handle window) { return uint32_t(window_long(window, GWL_STYLE)); }

int clamp_position(int v) { return std::clamp(v, -32767, 32767); }

thread_local uint32_t last_error = 0;
thread_local uint32_t injected_error = 0;

// Every window of the subtree, the root first (the lock is held).
void collect_subtree_locked(layer_state& s, window_handle window, std::vector<window_handle>& out) {
  auto* w = find_locked(s, window);
  if (!w) return;
  out.push_back(window);
  for (window_handle child : w->children) collect_subtree_locked(s, child, out);
}

// The cursor of a frame part: the sizing arrows over the sizing borders, the arrow elsewhere.
const char* frame_cursor_name(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return system_cursor_name(7);  // west-east
    case HTTOP:
    case HTBOTTOM: return system_cursor_name(8);  // north-south
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return system_cursor_name(5);  // north-west to south-east
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return system_cursor_name(6);  // north-east to south-west
    default: return system_cursor_name(0);
  }
}

}  // namespace

bool on_main_thread() { return gettid() == getpid(); }

bool register_class(const window_class& cls) {
  if (cls.name.empty() || !cls.procedure) return false;
  auto& s = state();
  std::lock_guard guard(s.lock);
  return s.classes.emplace(cls.name, cls).second;
}

bool unregister_class(const std::u16string& name) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  s.class_icons.erase(name);
  return s.classes.erase(name) > 0;
}

uint32_t class_style(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  return w ? w->cls.style : 0;
}

uint32_t set_class_style(window_handle window, uint32_t style) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return 0;
  uint32_t previous = w->cls.style;
  const std::u16string name = w->cls.name;
  if (auto cls = s.classes.find(name); cls != s.classes.end()) cls->second.style = style;
  for (auto& [handle, record] : s.windows)
    if (record.cls.name == name) record.cls.style = style;
  return previous;
}

uint32_t register_message(const std::u16string& name) {
  if (name.empty()) return 0;
  auto& s = state();
  std::lock_guard guard(s.lock);
  if (auto it = s.registered_messages.find(name); it != s.registered_messages.end()) return it->second;
  if (s.next_registered > last_registered_message) return 0;
  uint32_t code = s.next_registered++;
  s.registered_messages.emplace(name, code);
  return code;
}

window_handle create_window(const create_window_params& params) {
  if (!on_main_thread()) {
    std::fprintf(stderr, "create_window: windows live on the main thread; refused elsewhere\n");
    return 0;
  }
  last_error = 0;
  if (uint32_t code = std::exchange(injected_error, 0)) {
    last_error = code;
    return 0;
  }
  window_rect default_place{0, 0, 0, 0};
  if (params.x == CW_USEDEFAULT) default_place = system_work_area();
  const window_detail::size_cap cap = window_detail::current_size_cap();
  auto& s = state();
  window_handle handle = 0;
  window_detail::native_window described;
  {
    std::lock_guard guard(s.lock);
    auto cls = s.classes.find(params.class_name);
    if (cls == s.classes.end()) {
      last_error = error_class_not_found;
      return 0;
    }
    window_detail::window_record* parent = nullptr;
    if (params.parent && !(parent = find_locked(s, params.parent))) {
      last_error = error_invalid_owner;
      return 0;
    }
    handle = s.next_handle++;
    window_detail::window_record rec;
    rec.cls = cls->second;
    rec.caption = params.caption;
    rec.style = params.style;
    rec.ex_style = params.ex_style;
    // A child lives in its parent; any other window with a parent is owned by it.
    bool child = (params.style & WS_CHILD) && parent;
    rec.parent = child ? params.parent : 0;
    rec.owner = child ? 0 : params.parent;
    rec.style &= ~WS_VISIBLE;  // made visible below, with its messages
    int x = clamp_position(params.x), y = clamp_position(params.y);
    if (params.x == CW_USEDEFAULT) x = default_place.left, y = default_place.top;
    int width = params.width, height = params.height;
    if (width == CW_USEDEFAULT) width = 640, height = 480;
    window_detail::fit_size_to_cap(cap, width, height);
    rec.bounds = {x, y, x + width, y + height};
    rec.normal = rec.bounds;
    if (child)
      parent->children.push_back(handle);
    else
      s.top_levels.push_back(handle);
    if (rec.owner) ++s.owned_windows;
    s.windows.emplace(handle, std::move(rec));
    described = window_detail::describe_locked(s, handle);
  }
  driver().created(described);
  window_detail::show_class_icons(handle);
  create_struct cs{&params, handle};
  if (send_message(handle, WM_CREATE, 0, reinterpret_cast<intptr_t>(&cs)) == -1) {
    destroy_window(handle);
    return 0;
  }
  // As after creation on the desktop: the size limits a top-level asks for, the first size and
  // position, then showing when asked.
  window_detail::measure_frame(handle);
  if (!described.parent) refresh_size_limits(handle);
  if (!is_window(handle)) return 0;
  window_rect r = described.bounds;
  window_bounds(handle, r);
  send_message(handle, WM_SIZE, SIZE_RESTORED, intptr_t(make_long(r.width(), r.height())));
  send_message(handle, WM_MOVE, 0, point_lparam(r.left, r.top));
  if ((params.style & WS_VISIBLE) && is_window(handle)) show_window(handle, SW_SHOW);
  return is_window(handle) ? handle : 0;
}

uint32_t last_window_error() { return last_error; }

std::u16string window_error_text(uint32_t code) {
  switch (code) {
    case error_not_enough_memory: return u"There is not enough memory to make the window.";
    case error_invalid_owner: return u"The owner is not a live window.";
    case error_class_not_found: return u"The window class is not registered.";
    default: break;
  }
  std::string text = "Unknown error " + std::to_string(code) + ".";
  return std::u16string(text.begin(), text.end());
}

void fail_next_create_window(uint32_t code) { injected_error = code; }

bool destroy_window(window_handle window) {
  if (!on_main_thread()) return false;
  auto& s = state();
  std::vector<window_handle> subtree, owned;
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w || w->destroying) return false;
    collect_subtree_locked(s, window, subtree);
    if (s.owned_windows > 0) {
      for (auto& [h, rec] : s.windows)
        if (rec.owner && std::find(subtree.begin(), subtree.end(), rec.owner) != subtree.end()) owned.push_back(h);
    }
  }
  // Windows owned by the window or its children go first.
  for (window_handle h : owned) destroy_window(h);
  subtree.clear();
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w || w->destroying) return false;
    collect_subtree_locked(s, window, subtree);
    for (window_handle h : subtree) s.windows[h].destroying = true;
  }
  // The window hears WM_DESTROY first, then its children, while all of them still exist.
  for (window_handle h : subtree) send_message(h, WM_DESTROY, 0, 0);
  bool released_capture = false;
  {
    std::lock_guard guard(s.lock);
    subtree.clear();
    collect_subtree_locked(s, window, subtree);  // children made during WM_DESTROY go too
    if (auto* w = find_locked(s, window); w && w->parent) {
      if (auto* parent = find_locked(s, w->parent)) std::erase(parent->children, window);
    }
    for (window_handle h : subtree) {
      auto& rec = s.windows[h];
      if (rec.back_buffer) cairo_surface_destroy(rec.back_buffer);
      if (rec.frame) cairo_surface_destroy(rec.frame);
      if (s.capture == h) s.capture = 0, released_capture = true;
      if (rec.owner) --s.owned_windows;
      window_detail::forget_window_locked(s, h);
      s.windows.erase(h);
    }
  }
  if (released_capture) driver().capture(0);
  driver().destroyed(window);  // the platform's widget takes its children with it
  return true;
}

bool is_window(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  return find_locked(s, window) != nullptr;
}

window_handle parent_window(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  return w ? w->parent : 0;
}

intptr_t send_message(window_handle window, uint32_t code, uintptr_t wparam, intptr_t lparam) {
  if (!on_main_thread()) return 0;
  window_procedure procedure = nullptr;
  {
    auto& s = state();
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w) return 0;
    procedure = w->cls.procedure;
  }
  return procedure(window, code, wparam, lparam);
}

intptr_t window_long(window_handle window, int index) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return intptr_t(w->style);
    case GWL_EXSTYLE: return intptr_t(w->ex_style);
    case GWLP_USERDATA: return w->user_data;
    default: return 0;
  }
}

intptr_t set_window_long(window_handle window, int index, intptr_t value) {
  auto& s = state();
  intptr_t previous = 0;
  style_change change;
  window_detail::native_window described;
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w) return 0;
    switch (index) {
      case GWL_STYLE:
        previous = intptr_t(w->style);
        // Visibility, minimized and maximized follow the shown state, not the slot.
        w->style = (uint32_t(value) & ~state_style_bits) | (w->style & state_style_bits);
        change = {uint32_t(previous), w->style};
        break;
      case GWL_EXSTYLE:
        previous = intptr_t(w->ex_style);
        w->ex_style = uint32_t(value);
        change = {uint32_t(previous), w->ex_style};
        break;
      case GWLP_USERDATA: previous = w->user_data; w->user_data = value; return previous;
      default: return 0;
    }
    described = window_detail::describe_locked(s, window);
  }
  if (change.old_style != change.new_style) {
    driver().restyled(described);
    send_message(window, WM_STYLECHANGED, uintptr_t(intptr_t(index)), reinterpret_cast<intptr_t>(&change));
    // The decoration, and so the limits' client sizes, may have changed with the style.
    if (!described.parent) refresh_size_limits(window);
  }
  return previous;
}

bool set_window_text(window_handle window, const std::u16string& text) {
  auto& s = state();
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w) return false;
    w->caption = text;
  }
  driver().caption_changed(window, text);
  return true;
}

std::u16string window_text(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  return w ? w->caption : std::u16string();
}

window_handle owner_window(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  return w ? w->owner : 0;
}

bool window_bounds(window_handle window, window_rect& out) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return false;
  // A child's rectangle is relative to its parent's client area: walk up to the screen.
  int x, y;
  window_detail::screen_origin_locked(s, window, x, y);
  out = {x, y, x + w->bounds.width(), y + w->bounds.height()};
  return true;
}

bool client_rect(window_handle window, window_rect& out) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return false;
  out = {0, 0, w->client_width(), w->client_height()};
  return true;
}

intptr_t default_window_procedure(window_handle window, uint32_t code, uintptr_t wparam, intptr_t lparam) {
  switch (code) {
    case WM_CLOSE: destroy_window(window); return 0;
    case WM_NCCALCSIZE: {
      // The platform's frame stays: it lies outside the window's rectangle.
      auto& s = state();
      std::lock_guard guard(s.lock);
      if (auto* w = find_locked(s, window)) w->nc_default = true;
      return 0;
    }
    case WM_NCHITTEST: {
      window_rect r;
      if (!window_bounds(window, r)) return HTNOWHERE;
      return r.contains(lparam_x(lparam), lparam_y(lparam)) ? HTCLIENT : HTNOWHERE;
    }
    case WM_SETCURSOR: {
      auto& s = state();
      cursor_value cursor;
      {
        std::lock_guard guard(s.lock);
        auto* w = find_locked(s, window);
        // Only the window under the pointer sets it: its class cursor over the client area, the
        // sizing arrows over its sizing borders and the arrow over the rest of its frame.
        int hit = int16_t(loword(uint64_t(lparam)));
        if (!w || window_handle(wparam) != window || hit <= HTNOWHERE) return 0;
        if (hit == HTCLIENT)
          cursor = w->cls.cursor;
        else
          cursor.theme_name = frame_cursor_name(hit);
        s.cursor = cursor;
      }
      driver().cursor_changed(cursor);
      return 1;
    }
    case WM_PAINT: validate_rect(window, nullptr); return 0;
    case WM_SETICON: return set_window_icon(window, wparam, reinterpret_cast<const pixel_image*>(lparam)) ? 1 : 0;
    case WM_GESTURE: close_gesture_info_handle(lparam); return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<const window_position*>(lparam);
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOMOVE)) send_message(window, WM_MOVE, 0, point_lparam(pos->x, pos->y));
      if (!(pos->flags & SWP_NOSIZE)) {
        uintptr_t code = window_style(window) & WS_MINIMIZE   ? SIZE_MINIMIZED
                         : window_style(window) & WS_MAXIMIZE ? SIZE_MAXIMIZED
                                                              : SIZE_RESTORED;
        // The client size: the window's less what its scroll bars take.
        window_rect client{0, 0, pos->cx, pos->cy};
        client_rect(window, client);
        intptr_t size = code == SIZE_MINIMIZED ? 0 : intptr_t(make_long(client.width(), client.height()));
        send_message(window, WM_SIZE, code, size);
      }
      return 0;
    }
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window.
      if (wparam == uintptr_t(VK_F4) && (lparam & (intptr_t(1) << 29))) send_message(top_level_window(window), WM_CLOSE, 0, 0);
      return 0;
    case WM_ACTIVATE:
      // An activated window takes the focus unless it is minimized or the focus is already inside.
      if (loword(wparam) != WA_INACTIVE && !(window_style(window) & WS_MINIMIZE)) {
        window_handle f = focus_window();
        if (f == 0 || top_level_window(f) != window) set_focus(window);
      }
      return 0;
    default: return 0;
  }
}

cursor_value current_cursor() {
  auto& s = state();
  std::lock_guard guard(s.lock);
  return s.cursor;
}

void set_cursor(const cursor_value& cursor) {
  {
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.cursor = cursor;
  }
  driver().cursor_changed(cursor);
}

}  // namespace pal
