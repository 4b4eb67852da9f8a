// The argument unpacker. Conversions never allocate (a symbol's characters come from the symbol
// table, which keeps them; a String given as characters is made NUL-terminated before any
// conversion); narrowing saturates, and NaN becomes 0.
#include "vks/runtime/get_args.h"

#include <cstdarg>
#include <cstring>

#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

constexpr double degrees_per_radian = 57.2957795;

bool number_of(value v, double* out) {
  if (is_int(v)) {
    *out = to_int(v);
    return true;
  }
  if (is_float(v) || v == NAN_VALUE || v == INF_VALUE) {
    *out = to_float(v);
    return true;
  }
  return false;
}

struct unpacker {
  VM* vm;
  bool probe;
  // Set when a mismatch must fail: in probe mode returns 0, else raises error 6 with `expected`.
  const char* expected = nullptr;
  value bad = 0;

  void mismatch(value v, const char* what) {
    bad = v;
    expected = what;
  }
};

}  // namespace

int get_args(VM* vm, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  struct end_args {
    va_list& ap;
    ~end_args() { va_end(ap); }
  } closer{ap};

  const char* f = format;
  bool probe = false;
  if (*f == '|') {
    probe = true;
    ++f;
  }
  int count = vm->arg_count();
  // A String handed out as characters ends with a NUL: an appended one that does not is copied
  // into its argument slot first, before any pointer is handed out.
  if (std::strchr(f, 'S'))
    for (int i = 1; i <= count; ++i)
      if (is_string(*vm->arg(i)) && !string_terminated(*vm->arg(i)))
        *vm->arg(i) = vm->terminated_string(*vm->arg(i));
  int used = 0;
  bool optional = false;
  for (; *f; ++f) {
    char code = *f;
    if (code == '|') {
      optional = true;
      continue;
    }
    if (used >= count) {
      if (optional) return used ? used : 1;
      if (probe) return 0;
      vm->throw_error(err_arg_count, *vm->arg(0));
    }
    value v = *vm->arg(used + 1);
    ++used;
    const char* expected = nullptr;
    switch (code) {
      case '*': break;
      case 'B':
      case 'b': *va_arg(ap, uint8_t*) = is_true(v) ? 1 : 0; break;
      case 'C': {
        auto* out = va_arg(ap, uint32_t*);
        uint32_t c = 0;
        if (is_int(v) || has_tag(v, tag_color)) *out = uint32_t(v);
        else if (is_tuple(v) && vm->color_of(v, &c)) *out = c;
        else expected = "color";
        break;
      }
      case 'D':
      case 'F': {
        double d;
        if (!number_of(v, &d)) {
          expected = "float";
          code == 'D' ? (void)va_arg(ap, double*) : (void)va_arg(ap, float*);
          break;
        }
        if (code == 'D') *va_arg(ap, double*) = d;
        else *va_arg(ap, float*) = saturate_float(d);
        break;
      }
      case 'G':
      case 'g':
      case 'd':
      case 'f': {
        bool degrees = code == 'G' || code == 'g';
        double d = 0;
        bool ok = number_of(v, &d);
        if (!ok && has_tag(v, tag_angle)) {
          d = to_int(v) / 10000.0 * (degrees ? degrees_per_radian : 1.0);
          ok = true;
        }
        if (!ok && !degrees && has_tag(v, tag_length)) {
          d = length_pixels(vm, v);
          ok = true;
        }
        bool wide = code == 'G' || code == 'd';
        if (!ok) {
          expected = degrees ? "float or angle" : "float";
          wide ? (void)va_arg(ap, double*) : (void)va_arg(ap, float*);
          break;
        }
        if (wide) *va_arg(ap, double*) = d;
        else *va_arg(ap, float*) = saturate_float(d);
        break;
      }
      case 'I':
      case 'i':
      case 'l': {
        auto* out = va_arg(ap, int32_t*);
        if (is_int(v)) *out = to_int(v);
        else if (has_tag(v, tag_length)) *out = saturate_int(length_pixels(vm, v));
        else if (code == 'I' && (is_float(v) || v == NAN_VALUE || v == INF_VALUE))
          *out = saturate_int(to_float(v));
        else if (code == 'I' && is_bool(v)) *out = v == TRUE_VALUE ? 1 : 0;
        else expected = "integer";
        break;
      }
      case 'c': {
        auto* out = va_arg(ap, int8_t*);
        if (is_int(v)) *out = int8_t(uint8_t(to_int(v)));
        else expected = "integer";
        break;
      }
      case 's': {
        auto* out = va_arg(ap, int16_t*);
        if (!is_int(v)) vm->throw_error(err_type, v);
        *out = int16_t(uint16_t(to_int(v)));
        break;
      }
      case 'T': {
        auto* out = va_arg(ap, int32_t*);
        if (is_int(v) || has_tag(v, tag_duration)) *out = to_int(v);
        else expected = "integer or duration";
        break;
      }
      case 'L': {
        auto* out = va_arg(ap, uint32_t*);
        if (is_symbol(v)) *out = symbol_id(v);
        else expected = "symbol";
        break;
      }
      case 'M':
      case 'm': {
        auto* out = va_arg(ap, value*);
        dispatch* d = dispatch_of(v);
        bool ok = is_family(d, &function_dispatch) ||
                  (code == 'M' && (is_family(d, &native_function_dispatch) ||
                                   is_family(d, &native_functor_dispatch)));
        if (ok) *out = v;
        else expected = code == 'M' ? "function" : "script function";
        break;
      }
      case 'S': {
        auto* out = va_arg(ap, const char16_t**);
        bool nullable = f[1] == '?';
        if (nullable) ++f;
        int32_t* length = nullptr;
        if (f[1] == '#') {
          ++f;
          length = va_arg(ap, int32_t*);
        }
        size_t n = 0;
        if (nullable && v == UNDEFINED_VALUE) {
          *out = nullptr;
        } else if (is_string(v)) {
          *out = string_data(v);
          n = string_length(v);
        } else if (is_symbol(v)) {
          const char16_t* chars = symbol_chars(symbol_id(v), &n);
          *out = chars ? chars : u"";
        } else {
          vm->throw_error(err_type, v);
        }
        if (length) *length = int32_t(n);
        break;
      }
      case 'P':
      case 'V': {
        void* out = code == 'P' ? static_cast<void*>(va_arg(ap, void**))
                                : static_cast<void*>(va_arg(ap, value*));
        char modifier = f[1];
        const dispatch* record = nullptr;
        if (modifier == '?' || modifier == '=') ++f;
        if (modifier == '=') record = va_arg(ap, const dispatch*);
        if (modifier == '?' && v == UNDEFINED_VALUE) {
          if (code == 'P') *static_cast<void**>(out) = nullptr;
          else *static_cast<value*>(out) = 0;
          break;
        }
        if (record) {
          dispatch* d = dispatch_of(v);
          if (d != record && d->base != record) {
            if (optional && code == 'V') break;  // keeps the caller's default
            if (probe) return 0;
            vm->throw_error(err_type_expected, v, record->name);
          }
        }
        if (code == 'V') {
          *static_cast<value*>(out) = v;
        } else {
          dispatch* d = dispatch_of(v);
          if (!is_family(d, &native_object_dispatch) && !d->finalize &&
              d->instance_size <= 0) {
            expected = "native object";
            break;
          }
          *static_cast<void**>(out) = reinterpret_cast<void*>(native_pointer(v));
        }
        break;
      }
      default: vm->throw_error(err_bad_parse_code);
    }
    if (expected) {
      if (probe) return 0;
      vm->throw_error(err_type_expected, v, expected);
    }
  }
  return used ? used : 1;
}

}  // namespace vks
