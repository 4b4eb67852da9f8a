// The process-wide registry of behaviour factories: 32 buckets keyed by the ELF hash of the name
// (case-sensitive), indexes given in first-insertion order and never taken back. A later factory
// under a known name takes the earlier one's slot. Guarded by its own lock.
#include "html/view/ctl_factory.h"

#include <mutex>

#include "html/view/ctl.h"
#include "tool/hash_table.h"

namespace html {

namespace {

constexpr size_t registry_buckets = 32;

std::recursive_mutex& registry_lock() {
  static std::recursive_mutex m;
  return m;
}

using factory_table = tool::hash_table<tool::string, tool::handle<ctl_factory>>;

factory_table& registry() {
  static factory_table table(registry_buckets);
  return table;
}

}  // namespace

int ctl_factory::find_index(tool::chars name, bool insert) {
  std::lock_guard<std::recursive_mutex> g(registry_lock());
  return registry().get_index(name, insert);
}

void ctl_factory::register_factory(ctl_factory* f) {
  if (!f) return;
  tool::handle<ctl_factory> hold(f);
  std::lock_guard<std::recursive_mutex> g(registry_lock());
  const int i = registry().get_index(f->name.view(), true);
  tool::handle<ctl_factory>& slot = registry().value_at(i);
  if (slot.ptr() != f) slot = hold;
}

tool::handle<ctl_factory> ctl_factory::at(int index) {
  std::lock_guard<std::recursive_mutex> g(registry_lock());
  if (index < 0 || size_t(index) >= registry().size()) return nullptr;
  return registry().value_at(index);
}

void ctl_factory::clear_all() {
  std::lock_guard<std::recursive_mutex> g(registry_lock());
  registry().clear();
}

}  // namespace html
