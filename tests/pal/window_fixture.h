// A recording window procedure and a fixture that leaves no window, timer or message behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"

namespace pal::testing {

struct recorded {
  window_handle window;
  uint32_t code;
  uintptr_t wparam;
  intptr_t lparam;
  friend bool operator==(const recorded&, const recorded&) = default;
};

// Every message a recording window hears; a hook may answer instead of the default procedure.
inline std::vector<recorded> heard;
inline std::function<bool(window_handle, uint32_t, uintptr_t, intptr_t, intptr_t&)> hook;

inline intptr_t recording_procedure(window_handle w, uint32_t code, uintptr_t wp, intptr_t lp) {
  heard.push_back({w, code, wp, lp});
  intptr_t result = 0;
  if (hook && hook(w, code, wp, lp, result)) return result;
  return default_window_procedure(w, code, wp, lp);
}

inline const std::u16string recording_class = u"recording-window";

class window_test : public ::testing::Test {
 protected:
  void SetUp() override {
    window_class cls;
    cls.name = recording_class;
    cls.style = CS_DBLCLKS;
    cls.procedure = recording_procedure;
    cls.cursor.theme_name = "pointer";
    register_class(cls);  // false from the second test on: the class stays registered
    heard.clear();
    hook = nullptr;
    drain();
  }
  void TearDown() override {
    hook = nullptr;
    set_get_message_filter(nullptr);
    for (window_handle w : made) destroy_window(w);
    for (uintptr_t id : thread_timers) kill_timer(0, id);
    drain();
  }
  static void drain() {
    message m;
    while (peek_message(m, 0, 0, 0, PM_REMOVE)) {}
  }
  window_handle make(int x = 0, int y = 0, int w = 100, int h = 80, window_handle parent = 0) {
    create_window_params p;
    p.class_name = recording_class;
    p.x = x, p.y = y, p.width = w, p.height = h;
    p.parent = parent;
    p.style = parent ? WS_CHILD : WS_OVERLAPPEDWINDOW;
    window_handle handle = create_window(p);
    if (handle) made.push_back(handle);
    return handle;
  }
  // The codes heard by one window, in order.
  static std::vector<uint32_t> codes_of(window_handle w) {
    std::vector<uint32_t> out;
    for (auto& r : heard)
      if (r.window == w) out.push_back(r.code);
    return out;
  }
  std::vector<window_handle> made;
  std::vector<uintptr_t> thread_timers;
};

}  // namespace pal::testing
