// The type records of the kinds held in the word itself: symbols, integers, floats, colours,
// lengths, angles and durations. None allocates; members come from the machine's class objects.
#include <cstdio>

#include "vks/runtime/dispatch.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "tool/murmur_hash.h"

namespace vks {

namespace {

value class_for(VM* vm, const dispatch* d) {
  if (d == &symbol_dispatch) return vm->symbol_class;
  if (d == &integer_dispatch) return vm->integer_class;
  if (d == &float_dispatch) return vm->float_class;
  if (d == &color_dispatch) return vm->color_class;
  if (d == &length_dispatch) return vm->length_class;
  if (d == &angle_dispatch) return vm->angle_class;
  return vm->duration_class;
}

bool immediate_get(VM* vm, value* self, value key, value* out) {
  value cls = class_for(vm, dispatch_of(*self));
  if (cls && get_class_member(vm, cls, *self, key, out)) return true;
  if (is_symbol(*self)) vm->throw_error(err_no_property, *self, key);
  return false;
}

bool immediate_set(VM* vm, value self, value key, value val) {
  value cls = class_for(vm, dispatch_of(self));
  return cls && set_class_member(vm, cls, self, key, val);
}

bool print_symbol(VM*, value v, stream* out, int) {
  std::u16string name = symbol_name(v);
  return out->put_chars(name.data(), name.size());
}

uint32_t hash_symbol(value v) { return symbol_hash(symbol_id(v)); }

bool print_integer(VM*, value v, stream* out, int) {
  return out->printf(u"%d", to_int(v));
}

bool print_float(VM*, value v, stream* out, int) { return out->printf(u"%f", to_float(v)); }

uint32_t hash_integer(value v) { return tool::fmix32(uint32_t(to_int(v))); }

uint32_t hash_color(value v) { return tool::fmix32(uint32_t(v)); }

// A float with an integral value in the integer range hashes as that integer (−0 as 0), because
// a float key equals the integer of the same value; any other float mixes the two halves of its
// word the Jenkins way.
uint32_t hash_float(value v) {
  double d = to_float(v);
  if (d >= -2147483648.0 && d <= 2147483647.0 && d == double(int32_t(d)))
    return tool::fmix32(uint32_t(int32_t(d)));
  uint32_t a = uint32_t(v >> 32), b = uint32_t(v), c = 0x9E3779B9u;
  a -= b; a -= c; a ^= c >> 13;
  b -= c; b -= a; b ^= a << 8;
  c -= a; c -= b; c ^= b >> 13;
  a -= b; a -= c; a ^= c >> 12;
  b -= c; b -= a; b ^= a << 16;
  c -= a; c -= b; c ^= b >> 5;
  a -= b; a -= c; a ^= c >> 3;
  b -= c; b -= a; b ^= a << 10;
  c -= a; c -= b; c ^= b >> 15;
  return c;
}

#define VKS_IMMEDIATE(var, label, printer, hasher)                                            \
  dispatch var = {label,        &var,           immediate_get, immediate_set, no_construct,   \
                  printer,      immediate_size, same_word,     scan_nothing,  hasher,         \
                  no_item,      no_set_item,    nullptr,       nullptr,       nullptr,        \
                  nullptr,      nullptr,        0,             0,             nullptr,        \
                  nullptr,      nullptr,        nullptr}

}  // namespace

namespace {

// toString, toHtmlString and toCssString of a symbol: a new String of its name.
value symbol_to_string(VM* vm, value self, value) {
  if (!is_symbol(self)) vm->throw_error(err_type_expected, self, "symbol");
  std::u16string name = symbol_name(self);
  return vm->new_string(name.data(), name.size());
}

native_method_def symbol_methods[] = {VKS_METHOD("toString", symbol_to_string),
                                      VKS_METHOD("toHtmlString", symbol_to_string),
                                      VKS_METHOD("toCssString", symbol_to_string),
                                      VKS_END_METHODS};

}  // namespace

native_method_def* symbol_class_methods() { return symbol_methods; }

VKS_IMMEDIATE(symbol_dispatch, "Symbol", print_symbol, hash_symbol);
VKS_IMMEDIATE(integer_dispatch, "Integer", print_integer, hash_integer);
VKS_IMMEDIATE(float_dispatch, "Float", print_float, hash_float);
VKS_IMMEDIATE(color_dispatch, "Color", print_object_default, hash_color);
VKS_IMMEDIATE(length_dispatch, "Length", print_object_default, word_hash);
VKS_IMMEDIATE(angle_dispatch, "Angle", print_object_default, word_hash);
VKS_IMMEDIATE(duration_dispatch, "Duration", print_object_default, word_hash);

}  // namespace vks
