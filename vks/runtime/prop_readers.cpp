// Typed property readers and writers over the get- and set-property operations.
#include "vks/runtime/prop_readers.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "vks/runtime/compare.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

std::string narrow_text(value s) {
  std::string out;
  for (uint32_t i = 0; i < string_length(s); ++i) {
    char16_t c = string_data(s)[i];
    out.push_back(c < 128 ? char(c) : '?');
  }
  return out;
}

bool read(VM* vm, value obj, const char* name, value* out) {
  return get_prop_any(vm, obj, symbol_of(name), out);
}

}  // namespace

bool get_prop_any(VM* vm, value v, value key, value* out) {
  return get_property(vm, &v, key, out);
}

bool get_prop_string(VM* vm, value obj, const char* name, tool::wstring* out) {
  value v;
  if (!read(vm, obj, name, &v)) return false;
  *out = print_to_string(vm, v);
  return true;
}

bool get_prop_bool(VM* vm, value obj, const char* name, bool* out) {
  value v;
  if (!read(vm, obj, name, &v)) return false;
  if (is_string(v)) {
    std::string text = narrow_text(v);
    if (text != "true" && text != "false") return false;
    *out = text == "true";
    return true;
  }
  *out = to_boolean(v) == TRUE_VALUE;
  return true;
}

bool get_prop_int(VM* vm, value obj, const char* name, int32_t* out) {
  value v;
  if (!read(vm, obj, name, &v)) return false;
  if (is_int(v)) {
    *out = to_int(v);
    return true;
  }
  if (is_float(v)) {
    double d = to_float(v);
    // Out-of-range floats clamp rather than overflow the conversion.
    *out = d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : int32_t(d);
    return true;
  }
  if (is_string(v)) {
    std::string text = narrow_text(v);
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(text.c_str(), &end, 10);
    if (!text.empty() && end && *end == 0 && errno == 0 && n >= INT32_MIN && n <= INT32_MAX) {
      *out = int32_t(n);
      return true;
    }
  }
  vm->throw_error(err_type_expected, v, "integer");
}

bool get_prop_typed(VM* vm, value obj, const char* name, const dispatch* type, value* out) {
  value v;
  if (!read(vm, obj, name, &v)) return false;
  if (dispatch_of(v) != type) vm->throw_error(err_type_expected, v, type->name);
  *out = v;
  return true;
}

bool get_duration_prop(VM* vm, value obj, double* seconds) {
  value v;
  if (!read(vm, obj, "duration", &v)) return false;
  if (is_int(v))
    *seconds = to_int(v);
  else if (is_float(v))
    *seconds = to_float(v);
  else if (has_tag(v, tag_duration))
    *seconds = to_int(v) / 1000.0;
  else if (has_tag(v, tag_angle))
    *seconds = to_int(v) / 10000.0;
  else if (is_string(v))
    *seconds = std::strtod(narrow_text(v).c_str(), nullptr);
  else
    vm->throw_error(err_type_expected, v, "float");
  return true;
}

bool get_duration_prop_ms(VM* vm, value obj, int32_t* ms) {
  value v;
  if (!read(vm, obj, "duration", &v)) return false;
  if (!is_int(v) && !has_tag(v, tag_duration)) vm->throw_error(err_type_expected, v, "duration");
  *ms = to_int(v);
  return true;
}

void set_prop_int(VM* vm, value obj, const char* name, int32_t v) {
  set_property(vm, obj, symbol_of(name), int_value(v));
}

void set_prop_cstr(VM* vm, value obj, const char* name, const char* text) {
  protector_t hold(vm, obj);
  value s = vm->new_string_cstr(text);
  set_property(vm, obj, symbol_of(name), s);
}

}  // namespace vks
