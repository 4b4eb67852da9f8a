// pal::event_loop: how the main thread waits for its messages, standing in for the wait inside
// GetMessage. Both drivers wait by iterating the GLib main context (the GTK driver's X events are
// one of its sources); another thread wakes the wait, and one descriptor of the caller's (the
// thread dispatcher's event loop) can be watched with a waker called when it is ready.
#pragma once

#include <cstdint>
#include <functional>

namespace pal {

// Runs the main context once, waiting at most `timeout_ms` (-1: until something happens, 0: no
// wait). Only the main thread waits.
void wait_for_events(int64_t timeout_ms);

// Ends a wait of the main thread; safe from any thread, and not lost when no wait is running yet.
void wake_event_loop();

// Watches a descriptor while the main thread waits: `ready` runs on the main thread when it can be
// read or when `timeout_ms()` milliseconds have passed since the wait began (-1: no time limit).
// One watch at a time; a new one replaces the old. Empty functions or fd < 0 remove it.
void set_loop_watch(int fd, std::function<int()> timeout_ms, std::function<void()> ready);
void clear_loop_watch();

}  // namespace pal
