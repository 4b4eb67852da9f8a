// The Event class: its registration, the print hook ("[event:" with the current group name in
// source form, or "unknown") and a finaliser that releases nothing (the view owns the object).
#include "vks/bindings/event_class.h"

#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/value_printer.h"

namespace vks {

namespace {

bool event_print(VM* vm, value v, stream* out, int) {
  auto* view = reinterpret_cast<xview*>(uintptr_t(native_pointer(v)));
  out->put_str("[event:");
  value group = view ? view->delivery_value.get() : UNDEFINED_VALUE;
  if (!view || !view->delivering_event || group == UNDEFINED_VALUE || group == 0)
    out->put_str("unknown");
  else
    print_value_source(vm, group, out, false);
  out->put_str("]");
  return true;
}

void event_finalize(VM*, value) {}

}  // namespace

void register_event_class(xvm& vm) {
  static native_method_def methods[] = {VKS_END_METHODS};
  static native_property_def props[] = {VKS_END_PROPERTIES};
  static const constant_def constants[] = {{nullptr, 0}};
  dispatch* d = vm.define_native_class("Event", methods, props, constants);
  if (!d) vm.throw_error(err_memory);
  d->print = event_print;
  d->finalize = event_finalize;
  vm.event_class = d;
}

}  // namespace vks
