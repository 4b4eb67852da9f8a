// The main thread's message queue, timers and update regions. Retrieval order: posted messages,
// input, the quit message, WM_PAINT, then due timers; the lock is released before any procedure or
// filter runs, so procedures may post, send, destroy and run nested loops.
#include "pal/window/message_queue.h"

#include <algorithm>
#include <chrono>

#include "pal/window/event_loop.h"
#include "pal/window/messages.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_state.h"

namespace pal {

using window_detail::layer_state;
using window_detail::state;

namespace {

get_message_filter& message_filter() {
  static get_message_filter* filter = new get_message_filter;  // the main thread's
  return *filter;
}

bool due(uint32_t now, uint32_t when) { return int32_t(now - when) >= 0; }

struct retrieval {
  window_handle window;
  uint32_t first, last;
  bool code_matches(uint32_t code) const {
    return (first == 0 && last == 0) || (code >= first && code <= last);
  }
  bool matches(const message& m) const { return (window == 0 || m.window == window) && code_matches(m.code); }
};

bool take_from(std::deque<message>& queue, const retrieval& r, bool remove, message& out) {
  auto it = std::find_if(queue.begin(), queue.end(), [&r](const message& m) { return r.matches(m); });
  if (it == queue.end()) return false;
  out = *it;
  if (remove) queue.erase(it);
  return true;
}

// The next message by the order rule, or false when none is ready (the lock is held).
bool take_locked(layer_state& s, const retrieval& r, bool remove, message& out) {
  if (take_from(s.posted, r, remove, out)) return true;
  if (take_from(s.input, r, remove, out)) {
    if (remove) s.current_device = out.device;
    return true;
  }
  uint32_t now = message_clock();
  if (s.quit_pending && r.code_matches(WM_QUIT)) {
    out = {0, WM_QUIT, uintptr_t(intptr_t(s.quit_code)), 0, now};
    if (remove) s.quit_pending = false;
    return true;
  }
  if (r.code_matches(WM_PAINT)) {
    for (window_handle h : s.needs_paint) {
      if (r.window != 0 && r.window != h) continue;
      out = {h, WM_PAINT, 0, 0, now};  // stays until the window is validated
      return true;
    }
  }
  if (!r.code_matches(WM_TIMER)) return false;
  window_detail::timer_record* next = nullptr;
  std::pair<window_handle, uintptr_t> key{};
  for (auto& [k, t] : s.timers) {
    if (r.window != 0 && r.window != k.first) continue;
    if (!due(now, t.due)) continue;
    if (!next || int32_t(t.due - next->due) < 0) next = &t, key = k;
  }
  if (!next) return false;
  out = {key.first, WM_TIMER, key.second, reinterpret_cast<intptr_t>(next->procedure), now};
  if (remove) next->due = now + next->period;
  return true;
}

// Milliseconds until the earliest timer the retrieval could take; -1 when there is none.
int64_t wait_for_timers_locked(layer_state& s, const retrieval& r) {
  if (!r.code_matches(WM_TIMER)) return -1;
  uint32_t now = message_clock();
  int64_t best = -1;
  for (auto& [k, t] : s.timers) {
    if (r.window != 0 && r.window != k.first) continue;
    int64_t left = std::max<int64_t>(0, int32_t(t.due - now));
    if (best < 0 || left < best) best = left;
  }
  return best;
}

// Runs the filter over a removed message; false when it swallowed it.
bool pass_filter(message& m) {
  auto filter = message_filter();  // a copy: the filter may replace itself
  if (!filter || filter(m)) return true;
  if (m.code == WM_PAINT) validate_rect(m.window, nullptr);  // a swallowed paint must not repeat forever
  return false;
}

uint32_t clamp_period(uint32_t ms) { return std::clamp(ms, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM); }

}  // namespace

uint32_t message_clock() {
  static const auto start = std::chrono::steady_clock::now();
  auto elapsed = std::chrono::steady_clock::now() - start;
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool post_message(window_handle window, uint32_t code, uintptr_t wparam, intptr_t lparam) {
  auto& s = state();
  {
    std::lock_guard guard(s.lock);
    if (window != 0 && !s.windows.count(window)) return false;
    s.posted.push_back({window, code, wparam, lparam, message_clock()});
  }
  wake_event_loop();
  return true;
}

bool post_input(const message& input) {
  auto& s = state();
  {
    std::lock_guard guard(s.lock);
    if (!s.windows.count(input.window)) return false;
    message m = input;
    if (m.time == 0) m.time = message_clock();
    if (m.code == WM_MOUSEMOVE && !s.input.empty() && s.input.back().code == WM_MOUSEMOVE &&
        s.input.back().window == m.window)
      s.input.back() = m;
    else
      s.input.push_back(m);
  }
  wake_event_loop();
  return true;
}

void post_quit(int exit_code) {
  auto& s = state();
  {
    std::lock_guard guard(s.lock);
    s.quit_pending = true;
    s.quit_code = exit_code;
  }
  wake_event_loop();
}

bool get_message(message& out, window_handle window, uint32_t first, uint32_t last) {
  if (!on_main_thread()) {
    out = {0, WM_QUIT, uintptr_t(intptr_t(-1)), 0, message_clock()};
    return false;
  }
  auto& s = state();
  retrieval r{window, first, last};
  for (;;) {
    std::unique_lock guard(s.lock);
    if (window != 0 && !s.windows.count(window)) {  // nothing could ever come: no wait
      out = {window, WM_NULL, 0, 0, message_clock()};
      return false;
    }
    if (take_locked(s, r, true, out)) {
      guard.unlock();
      if (!pass_filter(out)) continue;
      return out.code != WM_QUIT;
    }
    int64_t wait_ms = wait_for_timers_locked(s, r);
    guard.unlock();
    // A post after the unlock is not lost: the wake stays pending until the next wait.
    wait_for_events(wait_ms);
  }
}

bool peek_message(message& out, window_handle window, uint32_t first, uint32_t last, uint32_t flags) {
  if (!on_main_thread()) return false;
  auto& s = state();
  retrieval r{window, first, last};
  bool remove = flags & PM_REMOVE;
  for (;;) {
    {
      std::lock_guard guard(s.lock);
      if (!take_locked(s, r, remove, out)) return false;
    }
    if (!remove || pass_filter(out)) return true;
  }
}

intptr_t dispatch_message(const message& msg) {
  if (msg.window != 0 && !is_window(msg.window)) return 0;
  if (msg.code == WM_TIMER && msg.lparam != 0) {
    reinterpret_cast<timer_procedure>(msg.lparam)(msg.window, WM_TIMER, msg.wparam, msg.time);
    return 0;
  }
  if (msg.window == 0) return 0;  // thread messages have no procedure
  return send_message(msg.window, msg.code, msg.wparam, msg.lparam);
}

void set_get_message_filter(get_message_filter filter) { message_filter() = std::move(filter); }

bool set_timer(window_handle window, uintptr_t id, uint32_t period_ms, timer_procedure procedure) {
  auto& s = state();
  {
    std::lock_guard guard(s.lock);
    if (window == 0 || !s.windows.count(window)) return false;
    uint32_t period = clamp_period(period_ms);
    s.timers[{window, id}] = {period, message_clock() + period, procedure};
  }
  wake_event_loop();
  return true;
}

uintptr_t set_thread_timer(uint32_t period_ms, timer_procedure procedure) {
  auto& s = state();
  uintptr_t id;
  {
    std::lock_guard guard(s.lock);
    id = s.next_thread_timer++;
    uint32_t period = clamp_period(period_ms);
    s.timers[{0, id}] = {period, message_clock() + period, procedure};
  }
  wake_event_loop();
  return id;
}

bool kill_timer(window_handle window, uintptr_t id) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  return s.timers.erase({window, id}) > 0;
}

// ---- Update regions

bool invalidate_rect(window_handle window, const window_rect* rect) {
  auto& s = state();
  {
    std::lock_guard guard(s.lock);
    auto it = s.windows.find(window);
    if (it == s.windows.end()) return false;
    auto& w = it->second;
    window_rect client{0, 0, w.client_width(), w.client_height()};
    window_rect add = rect ? *rect : client;
    add = {std::max(add.left, 0), std::max(add.top, 0), std::min(add.right, client.right),
           std::min(add.bottom, client.bottom)};
    if (add.empty()) return true;
    if (w.update.empty())
      w.update = add;
    else
      w.update = {std::min(w.update.left, add.left), std::min(w.update.top, add.top),
                  std::max(w.update.right, add.right), std::max(w.update.bottom, add.bottom)};
    s.needs_paint.insert(window);
  }
  wake_event_loop();
  return true;
}

bool validate_rect(window_handle window, const window_rect* rect) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto it = s.windows.find(window);
  if (it == s.windows.end()) return false;
  window_rect& u = it->second.update;
  if (!rect) {
    u = {};
  } else if (!u.empty()) {
    const window_rect& v = *rect;
    bool spans_width = v.left <= u.left && v.right >= u.right;
    bool spans_height = v.top <= u.top && v.bottom >= u.bottom;
    // The region stays a rectangle: only a band covering a whole side can be cut off.
    if (spans_width && v.top <= u.top && v.bottom > u.top) u.top = v.bottom;
    if (spans_width && v.bottom >= u.bottom && v.top < u.bottom) u.bottom = v.top;
    if (spans_height && v.left <= u.left && v.right > u.left) u.left = v.right;
    if (spans_height && v.right >= u.right && v.left < u.right) u.right = v.left;
  }
  if (u.empty()) {
    u = {};
    s.needs_paint.erase(window);
  }
  return true;
}

bool get_update_rect(window_handle window, window_rect& out) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto it = s.windows.find(window);
  if (it == s.windows.end() || it->second.update.empty()) return false;
  out = it->second.update;
  return true;
}

}  // namespace pal
