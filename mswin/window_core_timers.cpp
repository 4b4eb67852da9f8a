// mswin::window's platform timers and the wake-up of the idle pass. The 10 ms idle timer can only
// be set on the window's own thread; a wake-up asked from any other thread (a worker posting a
// closure or waking the view) posts "VelkinIdle" instead, which the window procedure turns into
// the idle pass.
#include "mswin/window.h"
#include "pal/window/message_queue.h"

namespace mswin {

void window::arm_platform_timer(uint64_t system_id, uint32_t period_ms, uint64_t /*handle*/) {
  pal::window_handle h = hwnd();
  if (!h) return;
  if (period_ms)
    pal::set_timer(h, uintptr_t(system_id), period_ms, timer_proc);
  else
    pal::kill_timer(h, uintptr_t(system_id));
}

void window::schedule_idle() {
  pal::window_handle h = hwnd();
  if (!h) return;
  uint32_t pending = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(view_lock);
    pending = idle_request_count;
  }
  if (pending < idle_post_threshold && on_ui_thread() && pal::on_main_thread()) {
    if (pal::set_timer(h, idle_timer_id, 10, timer_proc)) wake_timer = true;
    return;
  }
  pal::post_message(h, idle_message(), 0, 0);
}

void timer_proc(pal::window_handle h, uint32_t /*message*/, uintptr_t id, uint32_t /*time*/) {
  tool::handle<html::view> v(html::view::from_hwnd(h));
  if (!v) {
    pal::kill_timer(h, id);
    return;
  }
  html::current_view_scope current(v);
  if (id == idle_timer_id) {
    if (v->do_idle_now()) {
      pal::kill_timer(h, id);
      if (window* w = dynamic_cast<window*>(v.ptr())) w->wake_timer = false;
    }
    return;
  }
  v->on_timer(uint64_t(id));
}

}  // namespace mswin
