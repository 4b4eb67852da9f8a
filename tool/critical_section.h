// tool::critical_section: a re-entrant lock (the owning thread may enter it again), with the
// scope guard tool::critical_section::lock, which also leaves it when an exception passes.
#pragma once

#include <mutex>

namespace tool {

class critical_section {
 public:
  critical_section() = default;
  critical_section(const critical_section&) = delete;
  critical_section& operator=(const critical_section&) = delete;

  void enter() { m.lock(); }
  void leave() { m.unlock(); }
  bool try_enter() { return m.try_lock(); }

  class lock {
   public:
    explicit lock(critical_section& cs) : held(&cs) { held->enter(); }
    // A null section locks nothing.
    explicit lock(critical_section* cs) : held(cs) {
      if (held) held->enter();
    }
    lock(const lock&) = delete;
    lock& operator=(const lock&) = delete;
    ~lock() {
      if (held) held->leave();
    }

   private:
    critical_section* held;
  };

 private:
  std::recursive_mutex m;
};

}  // namespace tool
