// Two-finger touch sequences for the gesture tests of both drivers: fingers go down, move and lift
// through a driver-specific feed; the window's procedure configures gestures on WM_GESTURENOTIFY
// and records every WM_GESTURE step it reads back from its handle.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "pal/window/gestures.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window.h"

namespace pal::testing {

// One finger event of a sequence: down, move or up of a finger at a client point.
struct finger_feed {
  std::function<void(int id, int x, int y, uint32_t time)> down, move, up;
};

// What a gesture-recording window heard: the notifications and the steps of WM_GESTURE.
struct gesture_log {
  std::vector<gesture_config> configure;  // set at each WM_GESTURENOTIFY (none when empty)
  std::vector<gesture_notify> notifications;
  std::vector<gesture_info> steps;
  std::vector<bool> read;  // whether each WM_GESTURE's handle could be read

  // Answers the gesture messages of the window; false for other messages.
  bool handle(window_handle w, uint32_t code, uintptr_t wparam, intptr_t lparam) {
    if (code == WM_GESTURENOTIFY) {
      notifications.push_back(*reinterpret_cast<const gesture_notify*>(lparam));
      if (!configure.empty())
        set_gesture_config(w, 0, uint32_t(configure.size()), configure.data(),
                           sizeof(gesture_config));
      return false;
    }
    if (code == WM_GESTURE) {
      gesture_info info;
      read.push_back(get_gesture_info(lparam, info));
      if (read.back()) {
        EXPECT_EQ(info.id, wparam);
        steps.push_back(info);
      }
    }
    return false;
  }
  std::vector<gesture_info> of(uint32_t id) const {
    std::vector<gesture_info> out;
    for (const gesture_info& s : steps)
      if (s.id == id) out.push_back(s);
    return out;
  }
  std::vector<uint32_t> ids() const {
    std::vector<uint32_t> out;
    for (const gesture_info& s : steps) out.push_back(s.id);
    return out;
  }
};

// Fingers at (100, 100) and (200, 100) spread symmetrically, 5 pixels each per move, to 200 apart.
inline void spread_100_to_200(const finger_feed& f, uint32_t t0) {
  uint32_t t = t0;
  f.down(1, 100, 100, t);
  f.down(2, 200, 100, t += 5);
  for (int step = 1; step <= 10; ++step) {
    f.move(1, 100 - 5 * step, 100, t += 10);
    f.move(2, 200 + 5 * step, 100, t += 1);
  }
  f.up(1, 50, 100, t += 10);
  f.up(2, 250, 100, t += 1);
}

// Fingers 100 apart about (150, 100) turn a quarter counter-clockwise in steps of 10 degrees.
inline void quarter_turn(const finger_feed& f, uint32_t t0) {
  uint32_t t = t0;
  const auto at = [](double degrees, int sign, int& x, int& y) {
    const double a = degrees * std::numbers::pi / 180;
    x = int(std::lround(150 + sign * 50 * std::cos(a)));
    y = int(std::lround(100 - sign * 50 * std::sin(a)));
  };
  int x, y;
  at(0, 1, x, y), f.down(1, x, y, t);
  at(0, -1, x, y), f.down(2, x, y, t += 5);
  for (int d = 10; d <= 90; d += 10) {
    at(d, 1, x, y), f.move(1, x, y, t += 10);
    at(d, -1, x, y), f.move(2, x, y, t += 1);
  }
  at(90, 1, x, y), f.up(1, x, y, t += 10);
  at(90, -1, x, y), f.up(2, x, y, t += 1);
}

}  // namespace pal::testing
