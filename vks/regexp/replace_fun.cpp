// Script calls with provider-made arguments. The arguments sit in a collector-forwarded vector
// while later ones are allocated, and are copied onto the value stack by the call itself.
#include "vks/regexp/replace_fun.h"

#include "vks/interp/interpreter.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

bool is_name_symbol(value v) {
  return is_symbol(v) && v != VOID_VALUE && v != UNDEFINED_VALUE && v != NULL_VALUE &&
         v != TRUE_VALUE && v != FALSE_VALUE && v != NAN_VALUE && v != INF_VALUE;
}

value call_with_vargs(VM* vm, value fn, value self, vargs& args) {
  protector_t hold(vm, fn, self);
  GC_vector list(vm);
  int n = args.count();
  list.items.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    value v = args.arg(vm, i);
    list.items.push_back(v);
  }
  return call_function_from_native(vm, fn, self, list.items.data(), n);
}

value replace_fun::arg(VM* vm, int i) {
  std::u16string text = state.range_text(size_t(i));
  return vm->new_string(text.data(), text.size());
}

std::u16string replace_fun::call(VM* vm) {
  value result = call_with_vargs(vm, function.get(), UNDEFINED_VALUE, *this);
  if (is_string(result)) return std::u16string(string_data(result), string_length(result));
  if (is_name_symbol(result)) return symbol_name(result);
  return {};
}

}  // namespace vks
