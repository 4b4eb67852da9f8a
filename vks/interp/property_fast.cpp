// Filling the machine's member lookups for the dispatch loop's method fast path.
#include "vks/interp/property_fast.h"

#include "vks/runtime/object.h"

namespace vks {

namespace {

// A chain longer than this is walked the general way every time.
constexpr int longest_remembered_chain = 64;

}  // namespace

void remember_array_member(VM* vm, value arr, value key) {
  // An Array's members come from the Array class alone when it has no parent of its own.
  if (!is_symbol(key) || key == PROTOTYPE_SYMBOL || !has_tag(arr, tag_object) ||
      dispatch_of(arr) != &array_dispatch || word_at(arr, aw_proto) != UNDEFINED_VALUE ||
      !vm->array_class)
    return;
  if (value found = find_property(vm, vm->array_class, key))
    member_slot(vm, vm->array_class, key) = {vm->array_class, key, vm->array_class, found,
                                             vm->names_epoch, vm->collection_count()};
}

void remember_member(VM* vm, value obj, value key) {
  value rec = 0;
  own_lookup own = find_own_plain(obj, key, &rec);
  if (own == own_lookup::declined) return remember_array_member(vm, obj, key);
  if (own != own_lookup::missing) return;
  value proto = word_at(obj, ow_proto);
  value from = obj;
  int steps = 0;
  for (value p = proto;
       p != from && p != UNDEFINED_VALUE && p != NULL_VALUE && p != VOID_VALUE && p;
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
