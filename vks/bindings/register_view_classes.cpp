// The registration sequence of a window machine: the standard streams at the process console,
// then the bindings' classes in their fixed order.
#include "vks/bindings/event_class.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/stream.h"

namespace vks {

void register_view_classes(xvm* vm) {
  vm->std_in = vm->std_out = vm->std_err = console_stream::instance();
  register_event_class(*vm);
  register_element_classes(vm);
  register_view_class(vm);
}

}  // namespace vks
