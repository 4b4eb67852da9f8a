// The view's timer table: element timers and the view's own, their process-wide system ids, arming
// and stopping the platform timers, firing with re-arming while the owner answers true, and the
// fallback that fires overdue timers while a window keeps repainting. Clock times compare by their
// signed 32-bit difference, so the clock's wrap after 49.7 days does not matter.
#include <algorithm>
#include <atomic>

#include "html/dom/element.h"
#include "html/view/update_scope.h"
#include "html/view/view.h"

namespace html {

namespace {

std::atomic<uint64_t> last_system_id{1000};

// A new system id: never below 1001, never reused.
uint64_t next_system_id() {
  uint64_t id = last_system_id.fetch_add(1) + 1;
  while (id < 1001) id = last_system_id.fetch_add(1) + 1;
  return id;
}

bool is_due(uint32_t due, uint32_t now) { return int32_t(now - due) >= 0; }

view::timer_record& empty_record() {
  static thread_local view::timer_record none;
  none = view::timer_record();
  return none;
}

}  // namespace

view::timer_record* view::set_timer(html::element* e, uint32_t period_ms, uint64_t user_id, uint32_t kind) {
  kill_timer(e, user_id, kind);
  timer_record t;
  t.element = e;
  t.system_id = next_system_id();
  t.user_id = user_id;
  t.period = period_ms;
  t.due = ms_clock() + period_ms;
  t.kind = kind;
  arm_platform_timer(t.system_id, period_ms, t.platform_handle);
  timers.push(t);
  return timers.is_empty() ? &empty_record() : &timers.last();
}

void view::kill_timer(html::element* e, uint64_t user_id, uint32_t kind) {
  for (size_t i = timers.size(); i-- > 0;) {
    timer_record& t = timers[i];
    if (t.element.ptr() == e && t.user_id == user_id && t.kind == kind) {
      timer_record gone = t;
      timers.remove(i);
      arm_platform_timer(gone.system_id, 0, gone.platform_handle);
      return;
    }
  }
}

void view::remove_timers_if(html::element* e, const std::function<bool(uint64_t, uint32_t)>& pick) {
  for (size_t i = timers.size(); i-- > 0;) {
    if (i >= timers.size()) continue;
    timer_record t = timers[i];
    if (t.element.ptr() != e || !pick(t.user_id, t.kind)) continue;
    for (size_t k = std::min(i + 1, timers.size()); k-- > 0;)
      if (timers[k].system_id == t.system_id) {
        timers.remove(k);
        break;
      }
    arm_platform_timer(t.system_id, 0, t.platform_handle);
  }
}

void view::kill_all_timers() {
  while (!timers.is_empty()) {
    timer_record t = timers.pop();
    arm_platform_timer(t.system_id, 0, t.platform_handle);
  }
}

bool view::on_timer(uint64_t system_id) {
  if (system_id < 1000) return false;
  tool::handle<html::view> hold(this);
  size_t i = timers.size();
  while (i-- > 0)
    if (timers[i].system_id == system_id) break;
  if (i == size_t(-1)) {
    // Not ours (any more): a platform timer left running would keep firing for nothing.
    arm_platform_timer(system_id, 0, 0);
    return false;
  }
  if (!timers[i].element) return on_mouse_timer(timers[i].user_id, timers[i].kind);
  if (!timers[i].element->document()) return false;

  update_scope scope(this, nullptr, false, true);
  timer_record t = timers[i];
  timers.remove(i);
  arm_platform_timer(t.system_id, 0, t.platform_handle);
  if (!shows(t.element)) return false;
  if (!fire_element_timer(t.element, t.user_id, t.kind)) return false;
  // Re-armed with the same id, unless the handler armed the same timer anew meanwhile.
  for (const timer_record& r : timers)
    if (r.element.ptr() == t.element.ptr() && r.user_id == t.user_id && r.kind == t.kind) return true;
  t.due = ms_clock() + t.period;
  arm_platform_timer(t.system_id, t.period, t.platform_handle);
  timers.push(t);
  return true;
}


bool view::fire_element_timer(html::element* e, uint64_t& user_id, uint32_t kind) {
  return e->on_timer(this, uint32_t(user_id), kind);
}

int view::fire_timers() {
  tool::array<uint64_t> ids;
  for (const timer_record& t : timers)
    if (t.element) ids.push(t.system_id);
  int fired = 0;
  for (uint64_t id : ids) {
    bool armed = false;
    for (const timer_record& t : timers) armed = armed || t.system_id == id;
    if (!armed) continue;
    on_timer(id);
    ++fired;
  }
  return fired;
}

void view::service_overdue_timers() {
  static thread_local uint32_t calls = 0;
  if ((calls++ & 15) != 15) return;
  // The views are copied (counted) under the registry lock; each view's due ids are taken before
  // any fires, and only those still armed fire. A timer re-armed meanwhile waits for the next
  // service, so a zero-period timer cannot keep the walk going.
  tool::array<tool::handle<html::view>> views = snapshot_all();
  for (tool::handle<html::view>& v : views) {
    if (v->closed) continue;
    {
      update_scope scope(v, nullptr, false, true);
      uint32_t now = v->ms_clock();
      tool::array<uint64_t> due;
      for (const timer_record& t : v->timers)
        if (is_due(t.due, now)) due.push(t.system_id);
      for (uint64_t id : due) {
        const timer_record* still = nullptr;
        for (const timer_record& t : v->timers)
          if (t.system_id == id) still = &t;
        if (still && is_due(still->due, now)) v->on_timer(id);
      }
    }
    v->do_idle_now();
  }
}

}  // namespace html
