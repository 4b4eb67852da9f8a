// Values of the base library made into script value words: the installed conversion, else the
// scalar kinds.
#include "vks/runtime/tool_value.h"

#include <cmath>

#include "vks/runtime/convert.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {
script_value_converter converter = nullptr;
}

void set_script_value_converter(script_value_converter f) { converter = f; }

value to_script_value(VM* vm, const tool::value& v, bool raise) {
  if (converter) return converter(vm, v, raise);
  return scalar_to_script_value(vm, v);
}

value scalar_to_script_value(VM* vm, const tool::value& v) {
  using tv = tool::value;
  switch (v.type()) {
    case tv::t_undefined: return UNDEFINED_VALUE;
    case tv::t_null: return NULL_VALUE;
    case tv::t_bool: return bool_value(v.get_bool());
    case tv::t_int: return int_value(v.get_int());
    case tv::t_float: return float_value(v.get_double());
    case tv::t_currency: return float_value(double(v.get_int64()) / 10000.0);
    case tv::t_string: {
      tool::wchars text = v.get_chars();
      if (v.is_symbol()) return symbol_of(text);
      return vm->new_string(text.start, text.length);
    }
    case tv::t_length: return unit_value(tag_length, v.get_length_thousandths(), v.units());
    case tv::t_angle:
      return unit_value(tag_angle, saturate_int(std::round(v.get_double() * 10000)), v.units());
    case tv::t_duration:
      return unit_value(tag_duration, saturate_int(std::round(v.get_double() * 1000)), v.units());
    default: break;
  }
  vm->throw_error(err_not_supported, UNDEFINED_VALUE, "conversion to a script value");
}

}  // namespace vks
