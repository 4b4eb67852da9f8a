// The process-wide registry of behaviour factories, under its own lock.
#include "html/view/ctl_factory.h"

#include <mutex>

#include "html/view/ctl.h"
#include "tool/array.h"

namespace html {

namespace {
std::recursive_mutex& registry_lock() {
  static std::recursive_mutex m;
  return m;
}
tool::array<tool::handle<ctl_factory>>& registry() {
  static tool::array<tool::handle<ctl_factory>> list;
  return list;
}
int find_locked(tool::chars name) {
  auto& list = registry();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->name.view() == name) return int(i);
  return -1;
}
}  // namespace

void ctl_factory::register_factory(ctl_factory* f) {
  if (!f) return;
  std::lock_guard<std::recursive_mutex> g(registry_lock());
  int i = find_locked(f->name.view());
  if (i >= 0)
    registry()[size_t(i)] = f;
  else
    registry().push(tool::handle<ctl_factory>(f));
}

int ctl_factory::find_index(tool::chars name) {
  std::lock_guard<std::recursive_mutex> g(registry_lock());
  return find_locked(name);
}

tool::handle<ctl_factory> ctl_factory::at(int index) {
  std::lock_guard<std::recursive_mutex> g(registry_lock());
  if (index < 0 || size_t(index) >= registry().size()) return nullptr;
  return registry()[size_t(index)];
}

void ctl_factory::clear_all() {
  std::lock_guard<std::recursive_mutex> g(registry_lock());
  registry().clear();
}

}  // namespace html
