// The Math object: an instance of the native type Math whose methods are the usual functions on
// doubles and whose constants are read-only properties of the type.
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "vks/globals/globals.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/native.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

int argn(VM* vm) { return vm->arg_count() - 2; }

// The arguments of a Math function: exactly `n`, each an Integer or a Float (an Angle where
// allowed), as doubles.
double number_arg(VM* vm, const char* name, int i, int n, bool angle = false) {
  if (argn(vm) < n) vm->throw_error(err_arg_count, symbol_of(name));
  if (argn(vm) > n) vm->throw_error(err_too_many_args, symbol_of(name));
  value v = *vm->arg(3 + i);
  if (is_int(v)) return to_int(v);
  if (is_float(v) || v == NAN_VALUE || v == INF_VALUE) return to_float(v);
  if (angle && has_tag(v, tag_angle)) return to_int(v) / 10000.0;
  vm->throw_error(err_type, v);
}


#define VKS_MATH(fn, name, expr, angle)               \
  value fn(VM* vm, value, value) {                     \
    double x = number_arg(vm, name, 0, 1, angle);      \
    return float_value(expr);                          \
  }

VKS_MATH(math_sin, "sin", std::sin(x), true)
VKS_MATH(math_cos, "cos", std::cos(x), true)
VKS_MATH(math_tan, "tan", std::tan(x), true)
VKS_MATH(math_asin, "asin", std::asin(x), false)
VKS_MATH(math_acos, "acos", std::acos(x), false)
VKS_MATH(math_atan, "atan", std::atan(x), false)
VKS_MATH(math_sqrt, "sqrt", std::sqrt(x), false)
VKS_MATH(math_ceil, "ceil", std::ceil(x), false)
VKS_MATH(math_floor, "floor", std::floor(x), false)
VKS_MATH(math_exp, "exp", std::exp(x), false)
VKS_MATH(math_log, "log", std::log(x), false)
VKS_MATH(math_log2, "log2", std::log(x) * (1 / std::log(2.0)), false)
VKS_MATH(math_log10, "log10", std::log10(x), false)

value math_round(VM* vm, value, value) {
  double x = number_arg(vm, "round", 0, 1);
  if (std::isnan(x)) return *vm->arg(3);
  if (x > -0.5 && x < 0.5) return float_value(0.0);
  return float_value(x > 0 ? std::floor(x + 0.5) : -std::floor(0.5 - x));
}

value math_abs(VM* vm, value, value) {
  number_arg(vm, "abs", 0, 1);
  value v = *vm->arg(3);
  if (is_int(v)) return int_value(int32_t(to_int(v) < 0 ? 0u - uint32_t(to_int(v)) : uint32_t(to_int(v))));
  return float_value(std::fabs(to_float(v)));
}

value math_atan2(VM* vm, value, value) {
  double y = number_arg(vm, "atan2", 0, 2), x = number_arg(vm, "atan2", 1, 2);
  return float_value(std::atan2(y, x));
}

value math_pow(VM* vm, value, value) {
  double x = number_arg(vm, "pow", 0, 2), y = number_arg(vm, "pow", 1, 2);
  return float_value(std::pow(x, y));
}

// The platform generator seeded once per process with the time; 0 to 1 inclusive.
value math_random(VM*, value, value) {
  static std::once_flag seeded;
  std::call_once(seeded, [] { std::srand(unsigned(std::time(nullptr))); });
  return float_value(double(std::rand() % 32768) / 32767.0);
}

native_method_def math_methods[] = {
    VKS_METHOD("abs", math_abs),     VKS_METHOD("sin", math_sin),
    VKS_METHOD("cos", math_cos),     VKS_METHOD("tan", math_tan),
    VKS_METHOD("asin", math_asin),   VKS_METHOD("acos", math_acos),
    VKS_METHOD("atan", math_atan),   VKS_METHOD("atan2", math_atan2),
    VKS_METHOD("sqrt", math_sqrt),   VKS_METHOD("ceil", math_ceil),
    VKS_METHOD("floor", math_floor), VKS_METHOD("round", math_round),
    VKS_METHOD("exp", math_exp),     VKS_METHOD("log", math_log),
    VKS_METHOD("log2", math_log2),   VKS_METHOD("log10", math_log10),
    VKS_METHOD("pow", math_pow),     VKS_METHOD("random", math_random),
    VKS_END_METHODS,
};

value constant_of(VM*, value, value data) { return data; }

#define VKS_MATH_CONSTANT(name, v) {nullptr, 0, name, constant_of, nullptr, float_value(v)}
native_property_def math_constants[] = {
    VKS_MATH_CONSTANT("PI", 3.141592653589793),
    VKS_MATH_CONSTANT("E", 2.718281828459045),
    VKS_MATH_CONSTANT("LN10", 2.302585092994046),
    VKS_MATH_CONSTANT("LN2", 0.6931471805599453),
    VKS_MATH_CONSTANT("LOG10E", 0.4342944819032518),
    VKS_MATH_CONSTANT("LOG2E", 1.4426950408889634),
    VKS_MATH_CONSTANT("SQRT1_2", 0.7071067811865476),
    VKS_MATH_CONSTANT("SQRT2", 1.4142135623730951),
    VKS_END_PROPERTIES,
};

}  // namespace

void define_math(VM* vm) {
  dispatch* d = vm->define_native_type("Math", math_methods, math_constants, nullptr);
  if (!d) vm->throw_error(err_memory);
  value math = vm->new_native_object(d);
  vm->set_prop(vm->global_namespace(), symbol_of("Math"), math);
}

}  // namespace vks
