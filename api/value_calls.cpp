// The value family's calls: invoking an object value through its object's call operation, or a
// native functor value through the host's invoke callback; and making and recognising native
// functor values.
#include <climits>

#include "api/native_functor_holder.h"
#include "api/slot_guard.h"
#include "api/value_functions.h"
#include "tool/handle.h"
#include "tool/native_functor.h"
#include "tool/object_proxy.h"

namespace api {

using tool::value;

int32_t value_invoke(const value_t* fn, value_t* self, uint32_t argc, const value_t* argv,
                      value_t* out) {
  return guarded([&]() -> int32_t {
    if (!fn || !self || !out || (argc && !argv) || argc > INT_MAX) return value_bad_parameter;
    value result;  // the out value may be the function or an argument
    if (fn->is_object()) {
      tool::handle<tool::object_proxy> object(fn->get_object());
      object->invoke(result, *self, int(argc), argv);
    } else if (tool::native_functor_holder::is_holder(*fn)) {
      // A host's functor is called without `this`.
      tool::handle<tool::native_functor> functor(static_cast<tool::native_functor*>(fn->get_resource()));
      result = functor->invoke(int(argc), argv);
    } else {
      return value_incompatible_type;
    }
    *out = std::move(result);
    return value_ok;
  });
}

int32_t value_native_functor_set(value_t* v, functor_invoke_callback invoke,
                                 functor_release_callback release, void* param) {
  return guarded([&]() -> int32_t {
    if (!v || !invoke) return value_bad_parameter;
    set_native_functor(*v, invoke, release, param);
    return value_ok;
  });
}

uint32_t value_is_native_functor(const value_t* v) {
  return v && tool::native_functor_holder::is_holder(*v) ? 1 : 0;
}

}  // namespace api
