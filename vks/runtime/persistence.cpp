// The installed storage hooks and the forwarding test of the collector.
#include "vks/runtime/persistence.h"

#include <atomic>

#include "vks/runtime/dispatch.h"

namespace vks {

namespace {
std::atomic<const persistence_hooks*> the_hooks{nullptr};
}

void set_persistence_hooks(const persistence_hooks* hooks) { the_hooks.store(hooks); }
const persistence_hooks* installed_persistence_hooks() { return the_hooks.load(); }

value gc_forwarded(value old) {
  if (!is_heap_tag(old) || !ptr_of(old)) return 0;
  auto* words = static_cast<value*>(ptr_of(old));
  if (words[0] != reinterpret_cast<value>(&broken_heart_dispatch)) return 0;
  return words[2];
}

}  // namespace vks
