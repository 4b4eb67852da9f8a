// The window layer's shared state (internal to pal/window): the window table, the main thread's
// queues, timers and update regions, under one lock that is never held while a procedure runs.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "pal/window/message_queue.h"

namespace pal::window_detail {

struct window_record {
  window_class cls;
  std::u16string caption;
  uint32_t style = 0, ex_style = 0;
  window_handle parent = 0;
  std::vector<window_handle> children;
  window_rect bounds;  // relative to the parent's client area; screen coordinates at the top
  intptr_t user_data = 0;
  window_rect update;  // empty: nothing to paint
  bool destroying = false;
};

struct timer_record {
  uint32_t period = 0;
  uint32_t due = 0;  // on the message clock
  timer_procedure procedure = nullptr;
};

struct layer_state {
  std::mutex lock;
  std::condition_variable wake;
  std::unordered_map<std::u16string, window_class> classes;
  std::unordered_map<window_handle, window_record> windows;
  window_handle next_handle = 1;
  std::unordered_map<std::u16string, uint32_t> registered_messages;
  uint32_t next_registered = first_registered_message;
  std::deque<message> posted, input;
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

}  // namespace pal::window_detail
