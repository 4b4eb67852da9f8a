// Script errors as native code raises them: the error table of message templates and
// vks::script_exception, which carries only the code (the message is kept in the machine).
#pragma once

#include <cstdint>

namespace vks {

// The codes that the runtime core raises; every message comes from the error table.
enum error_code : int {
  err_exit = 0,
  err_memory = 1,
  err_stack_overflow = 2,
  err_too_many_args = 3,
  err_arg_count = 4,
  err_type = 5,
  err_type_expected = 6,
  err_index_range = 8,
  err_no_property = 10,
  err_bad_parse_code = 14,
  err_internal = 15,
  err_read_only = 17,
  err_write_only = 18,
  err_no_instance = 20,
  err_bad_value = 24,
  err_not_supported = 28,
  err_not_available = 29,
  err_already_defined = 30,
  err_text = 31,
  err_pending = 32,
  err_sealed = 37,
  err_frozen = 38,
  err_time_limit = 41,
  err_thrown = 8192,
};

// The message template of a code ("%V" a value, "%s" narrow text, "%S" wide text, "%i" an
// integer, "%L"/"%M" the compiler's line and source name); null for a code not in the table.
const char* error_template(int code);

struct script_exception {
  int code;
};

}  // namespace vks
