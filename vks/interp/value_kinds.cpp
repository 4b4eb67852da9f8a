// Value kind tests.
#include "vks/interp/value_kinds.h"

#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"

namespace vks {

bool is_callable(value v) {
  if (!has_tag(v, tag_object)) return false;
  dispatch* d = dispatch_of(v);
  return is_family(d, &function_dispatch) || is_family(d, &property_dispatch) ||
         is_family(d, &native_function_dispatch) || d == &native_functor_dispatch;
}

bool is_object_or_array(value v) {
  if (!has_tag(v, tag_object)) return false;
  dispatch* d = dispatch_of(v);
  return is_family(d, &object_dispatch) || is_family(d, &function_dispatch) ||
         is_family(d, &array_dispatch) || is_family(d, &native_object_dispatch) ||
         reads_as_object(d);
}

bool is_vnode(value v) {
  if (!is_tuple(v)) return false;
  value tag = word_at(v, tw_tag);
  if (!is_symbol(tag) && !is_callable(tag) && !is_class(tag)) return false;
  uint32_t n = tuple_count(v);
  if (n != 2 && n != 3) return false;
  value attrs = tuple_items(v)[0], kids = tuple_items(v)[1];
  return (attrs == NULL_VALUE || is_plain_object(attrs)) && (kids == NULL_VALUE || is_array(kids));
}

}  // namespace vks
