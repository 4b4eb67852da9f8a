// Filling the machine's member lookups for the dispatch loop's method fast path.
#include "vks/interp/property_fast.h"

#include "vks/runtime/object.h"

namespace vks {

namespace {

// A chain longer than this is walked the general way every time.
constexpr int longest_remembered_chain = 64;

}  // namespace

void remember_member(VM* vm, value obj, value key) {
  value rec = 0;
  if (find_own_plain(obj, key, &rec) != own_lookup::missing) return;
  value proto = word_at(obj, ow_proto);
  value from = obj;
  int steps = 0;
  for (value p = proto; p != from && p != UNDEFINED_VALUE && p != NULL_VALUE && p != VOID_VALUE && p;
       from = p, p = word_at(p, ow_proto)) {
    if (++steps > longest_remembered_chain || !has_tag(p, tag_object) ||
        dispatch_of(p) != &class_dispatch || word_at(p, ow_storage))
      return;
    if (value found = find_property(vm, p, key)) {
      member_slot(vm, proto, key) = {proto, key, p, found, vm->names_epoch, vm->collection_count()};
      return;
    }
  }
}

}  // namespace vks
