// Installation of the value classes: once per process the slots of the immediate type records
// and the class installer, once per machine the members.
#include <mutex>

#include "vks/runtime/object.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "vks/values/bytes_class.h"
#include "vks/values/color_class.h"
#include "vks/values/date_class.h"
#include "vks/values/numbers.h"
#include "vks/values/units.h"
#include "vks/values/values.h"

namespace vks {

namespace {

// A machine whose Integer class has its members already is left as it is.
void define_value_classes(VM* vm) {
  if (find_property(vm, vm->integer_class, symbol_of("parse"))) return;
  define_number_classes(vm);
  define_color_class(vm);
  define_unit_classes(vm);
  define_bytes_class(vm);
  define_date_class(vm);
}

}  // namespace

void install_values(VM* vm) {
  static std::once_flag once;
  std::call_once(once, [] {
    install_number_records();
    install_unit_records();
    install_color_records();
    add_class_installer(define_value_classes);
  });
  if (vm) define_value_classes(vm);
}

}  // namespace vks
