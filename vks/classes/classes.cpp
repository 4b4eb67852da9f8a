// Installs this library's classes into a machine.
#include "vks/classes/classes.h"

#include "vks/classes/array_class.h"
#include "vks/classes/machine_state.h"
#include "vks/classes/tasks.h"
#include "vks/classes/tuple_class.h"
#include "vks/runtime/vm.h"

namespace vks {

void install_classes(VM* vm) {
  add_array_methods(vm);
  add_tuple_methods(vm);
  install_notifications(vm);
  install_tasks(vm);
}

}  // namespace vks
