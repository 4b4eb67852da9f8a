// The window layer's shared state (internal to pal/window): the window table, the main thread's
// queues, timers and update regions, under one lock that is never held while a procedure runs.
#pragma once

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include <cairo.h>

#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/scroll_bars.h"
#include "pal/window/window_driver.h"

namespace pal::window_detail {

struct scroll_bar_record {
  scroll_info info;
  bool shown = false, enabled = false;
  uint32_t redraws = 0;
  int thickness = 0;  // what a shown bar takes off the client area
};

struct window_record {
  window_class cls;
  std::u16string caption;
  uint32_t style = 0, ex_style = 0;
  window_handle parent = 0, owner = 0;
  std::vector<window_handle> children;  // bottom to top
  window_rect bounds;  // relative to the parent's client area; screen coordinates at the top
  intptr_t user_data = 0;
  window_rect update;  // empty: nothing to paint
  bool destroying = false;
  shown_state shown = shown_state::hidden;  // WS_VISIBLE follows it
  bool minimized = false, maximized = false;  // kept while hidden, for the next show
  window_rect normal;  // the restored bounds (placement)
  cairo_surface_t* back_buffer = nullptr;  // client size; made by the first paint
  cairo_surface_t* frame = nullptr;        // the last presented frame
  // The back buffer holds an older frame than the presented one: a present of the whole buffer
  // swaps the two instead of copying.
  bool back_buffer_stale = false;
  // A window target presented during the current begin_paint/end_paint: end_paint adds nothing.
  bool presented_while_painting = false;
  bool painting = false;
  // Test faults of the window's drawing surfaces (window_target.h), each taken by its next use.
  int32_t end_draw_fault = 0;
  bool blank_layered_read = false;
  pixel_image icons[2];  // ICON_SMALL, ICON_BIG; empty: none
  size_limits limits;    // a top-level's last WM_GETMINMAXINFO answer, as client sizes
  // The window answered WM_NCCALCSIZE itself, taking the whole window as its client area: it draws
  // its own frame. `nc_default` tells that the default procedure saw the last one.
  bool own_frame = false, nc_default = false;
  scroll_bar_record bars[2];  // SB_HORZ, SB_VERT
  // The client area: the window's rectangle less the room of the shown scroll bars (the vertical
  // bar on the right, the horizontal one at the bottom).
  int client_width() const { return std::max(0, bounds.width() - (bars[1].shown ? bars[1].thickness : 0)); }
  int client_height() const { return std::max(0, bounds.height() - (bars[0].shown ? bars[0].thickness : 0)); }
};

struct timer_record {
  uint32_t period = 0;
  uint32_t due = 0;  // on the message clock
  timer_procedure procedure = nullptr;
};

struct layer_state {
  std::mutex lock;
  std::unordered_map<std::u16string, window_class> classes;
  // The icons of a class (ICON_SMALL, ICON_BIG), shown by its windows that have none of their own.
  std::unordered_map<std::u16string, std::array<pixel_image, 2>> class_icons;
  std::unordered_map<window_handle, window_record> windows;
  window_handle next_handle = 1;
  std::unordered_map<std::u16string, uint32_t> registered_messages;
  uint32_t next_registered = first_registered_message;
  std::deque<message> posted, input;
  std::vector<window_handle> top_levels;  // z-order, bottom to top
  size_t owned_windows = 0;               // live windows with an owner
  window_handle active = 0, focus = 0, capture = 0;
  uint32_t current_device = 0;  // of the input message last taken off the queue
  bool quit_pending = false;
  int quit_code = 0;
  std::map<std::pair<window_handle, uintptr_t>, timer_record> timers;
  uintptr_t next_thread_timer = 1;
  std::set<window_handle> needs_paint;
  cursor_value cursor;
};

layer_state& state();

// Drops everything queued for a window that is going away (the lock is held).
void forget_window_locked(layer_state& s, window_handle window);
// Hands a new window's class icons to the driver (icons.cpp).
void show_class_icons(window_handle window);

// The window's record, or null for a dead handle (the lock is held).
window_record* find_locked(layer_state& s, window_handle window);

// The window's description for a driver (the lock is held; the window exists).
native_window describe_locked(layer_state& s, window_handle window);

// The top-level window holding `window` (itself for a top-level), 0 for a dead handle.
window_handle top_level_locked(layer_state& s, window_handle window);

// The window's origin on the screen (the lock is held).
void screen_origin_locked(layer_state& s, window_handle window, int& x, int& y);

}  // namespace pal::window_detail
