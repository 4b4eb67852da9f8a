// The static function table: every slot in its fixed place. Slots whose families are not built
// yet stay null; reserved slots hold the one function answering 0.
#include "api/function_table.h"

#include "api/window_functions.h"

namespace api {

uintptr_t reserved_zero() { return 0; }

namespace {

const VelkinApi table = [] {
  VelkinApi t{};
  t.version = 9;
  // Window and host family.
  t.class_name = &class_name;
  t.version_of = &version;
  t.reserved_20 = &reserved_zero;
  t.reserved_172 = &reserved_zero;
  t.reserved_177 = &reserved_zero;
  t.reserved_178 = &reserved_zero;
  return t;
}();

}  // namespace

const VelkinApi* function_table() { return &table; }

}  // namespace api
