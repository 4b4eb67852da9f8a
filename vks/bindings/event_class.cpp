// The Event class: one object per window through which handlers read the event being delivered.
// Its native pointer is the window's view (not counted; the view clears it when it goes); its
// finaliser releases nothing. Its members are in event_properties.cpp and event_methods.cpp.
#include "vks/bindings/event_class.h"

#include "vks/bindings/event_access.h"
#include "vks/bindings/event_constants.h"
#include "vks/bindings/event_properties.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"

namespace vks {

namespace {

void event_finalize(VM*, value) {}

xvm* window_machine(VM* vm) { return static_cast<xvm*>(vm); }

}  // namespace

bool is_event_object(VM* vm, value v) {
  dispatch* record = window_machine(vm)->event_class;
  return record && has_tag(v, tag_object) && dispatch_of(v) == record;
}

html::view* event_view(VM* vm, value self) {
  if (!is_event_object(vm, self)) return nullptr;
  return reinterpret_cast<xview*>(uintptr_t(native_pointer(self)));
}

html::event* current_event(VM* vm, value self, html::view** view) {
  auto* v = static_cast<xview*>(event_view(vm, self));
  if (!v || !v->delivering_event) return nullptr;
  if (view) *view = v;
  return v->delivering_event;
}

value current_group_name(html::view* view) {
  value group = view ? static_cast<xview*>(view)->delivery_value.get() : UNDEFINED_VALUE;
  return group ? group : UNDEFINED_VALUE;
}

value element_value(VM* vm, html::element* e) { return e ? window_machine(vm)->wrap_element(e) : NULL_VALUE; }

html::element* element_argument(VM* vm, value v, bool& is_element) {
  is_element = window_machine(vm)->is_element_object(v);
  return is_element ? window_machine(vm)->element_of(v) : nullptr;
}

void register_event_class(xvm& vm) {
  dispatch* d = vm.define_native_class("Event", event_class_methods(), event_class_properties(),
                                       event_class_constants());
  if (!d) vm.throw_error(err_memory);
  d->print = print_event;
  d->finalize = event_finalize;
  vm.event_class = d;
}

}  // namespace vks
