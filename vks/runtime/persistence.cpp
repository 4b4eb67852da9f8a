// The installed storage hooks and the forwarding test of the collector.
#include "vks/runtime/persistence.h"

#include <atomic>
#include <unordered_set>
#include <vector>

#include "vks/runtime/dispatch.h"
#include "vks/runtime/heap.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"

namespace vks {

namespace {
std::atomic<const persistence_hooks*> the_hooks{nullptr};
}

void set_persistence_hooks(const persistence_hooks* hooks) { the_hooks.store(hooks); }
const persistence_hooks* installed_persistence_hooks() { return the_hooks.load(); }

namespace {

// The containers still to visit and those met, both kept current across collections.
class reach_walk : public gc_callback {
 public:
  explicit reach_walk(VM* vm) : gc_callback(vm) {}
  void forward(VM* vm) override {
    for (value& w : work) gc_forward(vm, w);
    std::unordered_set<value> moved;
    for (value w : seen) moved.insert(gc_copy_value(vm, w));
    seen.swap(moved);
  }
  std::vector<value> work;
  std::unordered_set<value> seen;
};

}  // namespace

void load_reachable(VM* vm, value* v) {
  if (!installed_persistence_hooks() || !is_heap_tag(*v)) return;
  protector_t hold(vm, *v);
  reach_walk walk(vm);
  walk.work.push_back(*v);
  std::vector<prop_entry> props;
  while (!walk.work.empty()) {
    value c = walk.work.back();
    walk.work.pop_back();
    if (!is_array(c) && !is_plain_object(c) && !is_tuple(c)) continue;
    if (is_unloaded_persistent_value(c)) load_persistent(vm, &c);
    if (!walk.seen.insert(c).second) continue;
    if (is_array(c)) {
      const value* items = vector_items(word_at(c, aw_items));
      walk.work.insert(walk.work.end(), items, items + array_length(c));
    } else if (is_tuple(c)) {
      walk.work.insert(walk.work.end(), tuple_items(c), tuple_items(c) + tuple_count(c));
    } else {
      props.clear();
      object_props_snapshot(c, props);
      for (const prop_entry& p : props) walk.work.push_back(p.val);
    }
  }
}

value gc_forwarded(value old) {
  if (!is_heap_tag(old) || !ptr_of(old)) return 0;
  auto* words = static_cast<value*>(ptr_of(old));
  if (words[0] != reinterpret_cast<value>(&broken_heart_dispatch)) return 0;
  return words[2];
}

}  // namespace vks
