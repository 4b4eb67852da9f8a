// Expando properties: the Object in a native value's expando cell, made on the first write.
#include "vks/runtime/expando.h"

#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vm.h"

namespace vks {

bool expando_get(VM* vm, value obj, value name, value* out) {
  dispatch* d = dispatch_of(obj);
  if (!d->expando) return false;
  value holder = *d->expando(obj);
  if (!is_plain_object(holder)) return false;
  if (value rec = find_property(vm, holder, name)) {
    *out = vector_item(rec, pt_value);
    return true;
  }
  return false;
}

bool expando_set(VM* vm, value obj, value name, value val) {
  dispatch* d = dispatch_of(obj);
  if (!d->expando) return false;
  protector_t hold(vm, obj, name, val);
  if (!is_plain_object(*d->expando(obj))) {
    value holder = vm->new_object(vm->object_class);
    *dispatch_of(obj)->expando(obj) = holder;
  }
  return vm->set_prop(*dispatch_of(obj)->expando(obj), name, val);
}

}  // namespace vks
