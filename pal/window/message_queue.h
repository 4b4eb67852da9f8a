// pal::message_queue: the main thread's message queue, standing in for user32's posted messages,
// GetMessage, PeekMessage, DispatchMessage, PostQuitMessage and SetTimer. Posting is safe from any
// thread. Retrieval order: posted messages, then input, then the quit message, then WM_PAINT for a
// window with an update region, then due timers; consecutive mouse moves of a window coalesce.
#pragma once

#include <cstdint>
#include <functional>

#include "pal/window/window.h"

namespace pal {

struct message {
  window_handle window = 0;
  uint32_t code = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
  uint32_t time = 0;  // the layer's millisecond clock when the message was queued or made
  uint32_t device = 0;  // input: the device it came from (input_device_* codes), else 0
};

// A timer procedure: (window, WM_TIMER, timer id, time).
using timer_procedure = void (*)(window_handle, uint32_t, uintptr_t, uint32_t);

// The layer's millisecond clock (wraps after 49.7 days, like the message time it stamps).
uint32_t message_clock();

// Queues a message for a live window, or for the thread (window 0). False for a dead handle.
bool post_message(window_handle window, uint32_t code, uintptr_t wparam, intptr_t lparam);

// Queues an input message (the drivers' translated input); a WM_MOUSEMOVE right behind another
// one of the same window replaces it. False for a dead handle.
bool post_input(const message& input);

// Asks the loop to end: get_message answers false with WM_QUIT whose wParam is the code.
void post_quit(int exit_code);

// Waits for the next message for `window` (0: any) with a code in [first, last] (both 0: any).
// Answers false when the message is WM_QUIT, and at once (with WM_NULL) when `window` is not a
// live window, which could never receive one. Gets nest: a procedure may run its own loop. Only the
// main thread has a queue: elsewhere it answers false with a WM_QUIT of code -1.
bool get_message(message& out, window_handle window = 0, uint32_t first = 0, uint32_t last = 0);

// Like get_message without waiting; PM_REMOVE in `flags` takes the message off the queue.
bool peek_message(message& out, window_handle window, uint32_t first, uint32_t last, uint32_t flags);

// Hands a message to its window's procedure; WM_TIMER with a procedure in lParam calls that
// instead. Answers 0 for messages of dead windows, which never reach a procedure.
intptr_t dispatch_message(const message& msg);

// A filter that sees each message get_message or peek_message (PM_REMOVE) takes off the queue; it
// may rewrite it, or answer false to swallow it. An empty function removes the filter.
using get_message_filter = std::function<bool(message&)>;
void set_get_message_filter(get_message_filter filter);

// Timers per (window, id): a new set replaces the old one. Periods clamp to 10..0x7FFFFFFF ms.
// WM_TIMER comes when nothing else waits, at most one per timer at a time. False for a dead handle.
bool set_timer(window_handle window, uintptr_t id, uint32_t period_ms, timer_procedure procedure);
// A timer of the thread (no window): answers its new id, never 0.
uintptr_t set_thread_timer(uint32_t period_ms, timer_procedure procedure);
bool kill_timer(window_handle window, uintptr_t id);

// The update region (kept as its bounding rectangle, in client coordinates): a window with a
// non-empty one is sent WM_PAINT when nothing but timers waits. A null rectangle means the whole
// client area. Validating clears the region when the rectangle covers it and trims a covered band.
bool invalidate_rect(window_handle window, const window_rect* rect);
bool validate_rect(window_handle window, const window_rect* rect);
// False when there is no update region (or the handle is dead).
bool get_update_rect(window_handle window, window_rect& out);

}  // namespace pal
