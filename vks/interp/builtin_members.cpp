// The least members of the classes Array and Tuple that the interpreter needs: an array's length
// (read, and written to resize it, telling the observer the range that came or went) and a
// tuple's length and tag.
#include "vks/interp/builtin_members.h"

#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

value array_get_length(VM*, value self, value) {
  return is_array(self) ? int_value(int32_t(array_length(self))) : UNDEFINED_VALUE;
}

void array_set_length(VM* vm, value self, value val, value) {
  if (!is_array(self)) return;
  if (!is_int(val)) vm->throw_error(err_type, val);
  if (to_int(val) < 0) vm->throw_error(err_bad_value, val);
  uint32_t old = array_length(self), wanted = uint32_t(to_int(val));
  if (old == wanted) return;
  protector_t hold(vm, self);
  load_array(vm, &self);
  array_resize(vm, self, wanted);
  value observer = word_at(self, aw_observer);
  if (!observer) return;
  if (wanted > old)
    vm->notify_observers(observer, self, int_value(int32_t(old)), val, UNDEFINED_VALUE,
                         change_add_range);
  else
    vm->notify_observers(observer, self, val, int_value(int32_t(old)), UNDEFINED_VALUE,
                         change_delete_range);
}

value tuple_get_length(VM*, value self, value) {
  return is_tuple(self) ? int_value(int32_t(tuple_count(self))) : UNDEFINED_VALUE;
}

value tuple_get_tag(VM*, value self, value) {
  return is_tuple(self) ? word_at(self, tw_tag) : UNDEFINED_VALUE;
}

void tuple_set_tag(VM*, value self, value val, value) {
  if (is_tuple(self)) word_at(self, tw_tag) = storable(val);
}

native_property_def array_properties[] = {
    VKS_PROPERTY("length", array_get_length, array_set_length), VKS_END_PROPERTIES};

native_property_def tuple_properties[] = {VKS_PROPERTY("length", tuple_get_length, nullptr),
                                          VKS_PROPERTY("tag", tuple_get_tag, tuple_set_tag),
                                          VKS_END_PROPERTIES};

}  // namespace

void add_array_and_tuple_members(VM* vm) {
  vm->add_properties(&vm->array_class, array_properties);
  vm->add_properties(&vm->tuple_class, tuple_properties);
}

}  // namespace vks
