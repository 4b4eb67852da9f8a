// The bindings' shared option readers, class test and five-slot root frame.
#include "vks/bindings/binding_utils.h"

#include "vks/runtime/dispatch.h"
#include "vks/runtime/prop_readers.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

opt_bool get_prop_bool_opt(VM* vm, value obj, const char* name) {
  value v = UNDEFINED_VALUE;
  if (!get_prop_any(vm, obj, symbol_of(name), &v)) return opt_bool::absent;
  if (v == TRUE_VALUE) return opt_bool::yes;
  if (v == FALSE_VALUE) return opt_bool::no;
  return opt_bool::absent;
}

int32_t get_prop_int_or(VM* vm, value obj, const char* name, int32_t fallback) {
  value v = UNDEFINED_VALUE;
  if (!get_prop_any(vm, obj, symbol_of(name), &v) || !is_int(v)) return fallback;
  return to_int(v);
}

bool is_class_value(value v) { return is_class(v); }

pin_values5::pin_values5(VM* machine, value& a, value& b, value& c, value& d, value& e) : vm(machine) {
  for (value* slot : {&a, &b, &c, &d, &e}) vm->push_root(slot);
}

pin_values5::~pin_values5() { vm->pop_roots(5); }

}  // namespace vks
