// The application hook, the theming flag and the shutdown steps.
#include "gool/process_services.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "gool/path_image.h"

namespace gool {

namespace {
std::atomic<bool> theming{true};

struct steps {
  std::mutex lock;
  std::vector<shutdown_step> list;
};
steps& shutdown_steps() {
  static steps s;
  return s;
}
}  // namespace

application* process_application() {
  auto hook = path_image::default_application;
  return hook ? hook() : nullptr;
}

bool theming_flag() { return theming.load(std::memory_order_acquire); }
void set_theming_flag(bool on) { theming.store(on, std::memory_order_release); }

void add_shutdown_step(shutdown_step step) {
  if (!step) return;
  steps& s = shutdown_steps();
  std::lock_guard<std::mutex> guard(s.lock);
  for (shutdown_step known : s.list)
    if (known == step) return;
  s.list.push_back(step);
}

void run_shutdown_steps() {
  std::vector<shutdown_step> now;
  {
    steps& s = shutdown_steps();
    std::lock_guard<std::mutex> guard(s.lock);
    now = s.list;
  }
  for (shutdown_step step : now) step();
}

}  // namespace gool
