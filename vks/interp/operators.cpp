// Operator semantics by operand type. Integer arithmetic wraps in 32 bits without undefined
// behaviour; comparisons compare rather than subtract; recursive comparisons keep the pairs on
// their current path, so values that hold themselves raise error 31 instead of recursing forever.
#include "vks/interp/operators.h"

#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "tool/wildcard.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/persistence.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

bool is_float_word(value v) { return is_float(v) || v == NAN_VALUE || v == INF_VALUE; }
bool is_unit(value v) {
  if (is_float(v)) return false;
  unsigned t = tag_of(v);
  return t == tag_color || t == tag_length || t == tag_angle || t == tag_duration;
}
double number_of(value v) { return is_int(v) ? double(to_int(v)) : to_float(v); }

template <typename T>
int sign_of(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The pairs being compared on the current path of a recursive comparison.
struct pair_path {
  std::vector<std::pair<value, value>> pairs;
  int op = op_LT;  // the comparison asked, for the message of operands with no order
  void enter(VM* vm, value a, value b, const char* loop_message) {
    vm->check_native_stack();
    for (auto& p : pairs)
      if (p.first == a && p.second == b) vm->throw_error(err_text, loop_message);
    pairs.emplace_back(a, b);
  }
  void leave() { pairs.pop_back(); }
};

const char* vectors_loop = "comparison of vectors with loops";
const char* objects_loop = "comparison of objects with loops";

value array_item(value a, uint32_t i) { return vector_item(word_at(a, aw_items), i); }

int order(VM* vm, value a, value b, pair_path& path) {
  if (a == VOID_VALUE) a = UNDEFINED_VALUE;
  if (b == VOID_VALUE) b = UNDEFINED_VALUE;
  if (is_float_word(a) || is_float_word(b)) {
    double x = number_of(to_float(vm, a, true)), y = number_of(to_float(vm, b, true));
    double d = x - y;
    return d < -8.8e-16 ? -1 : (d > 8.8e-16 ? 1 : 0);
  }
  if (is_int(a) || is_int(b))
    return sign_of(to_int(to_integer(vm, a, true)), to_int(to_integer(vm, b, true)));
  if ((is_string(a) || is_symbol(a)) && (is_string(b) || is_symbol(b)) &&
      is_string(a) == is_string(b))
    return compare_strings(a, b);
  if (is_array(a) && is_array(b)) {
    protector_t hold(vm, a, b);
    load_array(vm, &a);
    load_array(vm, &b);
    path.enter(vm, a, b, vectors_loop);
    uint32_t na = array_length(a), nb = array_length(b);
    for (uint32_t i = 0; i < na && i < nb; ++i) {
      int r = order(vm, array_item(a, i), array_item(b, i), path);
      if (r) {
        path.leave();
        return r;
      }
    }
    path.leave();
    return sign_of(na, nb);
  }
  int r = 0;
  if (has_tag(a, tag_length) && has_tag(b, tag_length)) {
    // The right length in the left's unit; an em against a px has no order.
    if (!order_lengths(vm, a, b, r)) vm->throw_error(39, operator_text(path.op), a, b);
    return r;
  }
  if ((has_tag(a, tag_angle) && has_tag(b, tag_angle)) ||
      (has_tag(a, tag_duration) && has_tag(b, tag_duration)))
    return sign_of(to_int(a), to_int(b));
  if (order_dated(a, b, r)) return r;
  vm->throw_error(err_type, a);
}

bool text_equal(value a, value b) {
  tool::wstring x = string_text(a), y = string_text(b);
  return x.view() == y.view();
}

bool loose(VM* vm, value a, value b, pair_path& path);

bool objects_equal(VM* vm, value a, value b, pair_path& path) {
  {
    protector_t hold(vm, a, b);
    load_object(vm, &a);
    load_object(vm, &b);
  }
  if (object_count(a) != object_count(b)) return false;
  path.enter(vm, a, b, objects_loop);
  protector_t hold(vm, a, b);
  object_props_iterator it(vm, a);
  value key = 0, val = 0;
  bool equal = true;
  protector_t hold_entry(vm, key, val);
  while (equal && it.next(&key, &val)) {
    // b's value is read through its get-property operation: accessors answer too.
    value other = UNDEFINED_VALUE;
    value holder = b;
    equal = get_property(vm, &holder, key, &other) && loose(vm, val, other, path);
  }
  path.leave();
  return equal;
}

bool loose(VM* vm, value a, value b, pair_path& path) {
  if (a == VOID_VALUE) a = UNDEFINED_VALUE;
  if (b == VOID_VALUE) b = UNDEFINED_VALUE;
  if (is_float_word(a) || is_float_word(b)) {
    auto conv = [vm](value v) {
      if (is_float_word(v)) return v;
      if (v == UNDEFINED_VALUE || v == NULL_VALUE) return int_value(0);
      return to_float(vm, v, false, NAN_VALUE);
    };
    value x = conv(a), y = conv(b);
    return x == y && x != NAN_VALUE;
  }
  if (is_int(a) || is_int(b)) {
    // undefined and null equal only each other, never a number.
    auto conv = [vm](value v) {
      return v == UNDEFINED_VALUE || v == NULL_VALUE ? NULL_VALUE : to_integer(vm, v, false, NULL_VALUE);
    };
    return conv(a) == conv(b);
  }
  if (is_string(a) || is_string(b)) {
    protector_t hold(vm, a, b);
    value x = to_string_value(vm, a);
    protector_t hold_x(vm, x);
    value y = to_string_value(vm, b);
    return text_equal(x, y);
  }
  if (is_bool(a) || is_bool(b)) {
    value x = is_symbol(a) ? a : to_boolean(a);
    value y = is_symbol(b) ? b : to_boolean(b);
    return x == y;
  }
  bool a_nil = a == UNDEFINED_VALUE || a == NULL_VALUE;
  bool b_nil = b == UNDEFINED_VALUE || b == NULL_VALUE;
  if (a_nil || b_nil) return a_nil && b_nil;
  if (a == b) return true;
  if (is_array(a) && is_array(b)) {
    uint32_t n = array_length(a);
    if (n != array_length(b)) return false;
    protector_t hold(vm, a, b);
    load_array(vm, &a);
    load_array(vm, &b);
    path.enter(vm, a, b, vectors_loop);
    bool equal = true;
    for (uint32_t i = 0; equal && i < n && i < array_length(a) && i < array_length(b); ++i)
      equal = loose(vm, array_item(a, i), array_item(b, i), path);
    path.leave();
    return equal;
  }
  if (is_plain_object(a) && is_plain_object(b)) return objects_equal(vm, a, b, path);
  if (is_tuple(a) && is_tuple(b)) {
    uint32_t n = tuple_count(a);
    if (n != tuple_count(b)) return false;
    path.enter(vm, a, b, vectors_loop);
    protector_t hold(vm, a, b);
    bool equal = loose(vm, word_at(a, tw_tag), word_at(b, tw_tag), path);
    for (uint32_t i = 0; equal && i < n; ++i)
      equal = loose(vm, tuple_items(a)[i], tuple_items(b)[i], path);
    path.leave();
    return equal;
  }
  int order = 1;
  if (has_tag(a, tag_length) && has_tag(b, tag_length))
    return order_lengths(vm, a, b, order) && order == 0;
  if ((has_tag(a, tag_duration) && has_tag(b, tag_duration)) ||
      (has_tag(a, tag_angle) && has_tag(b, tag_angle)))
    return to_int(a) == to_int(b);
  if (order_dated(a, b, order)) return order == 0;
  if (is_bytes(a) && is_bytes(b)) {
    size_t n = bytes_length(a);
    return n == bytes_length(b) && std::equal(bytes_data(a), bytes_data(a) + n, bytes_data(b));
  }
  return false;
}

like_matcher the_like_matcher = nullptr;

bool like(VM* vm, value v, value pattern, pair_path& path) {
  static const value any_symbol = symbol_of("any");
  if (pattern == any_symbol) return v != VOID_VALUE;
  if (the_like_matcher)
    if (int r = the_like_matcher(vm, v, pattern); r >= 0) return r != 0;
  if (is_string(pattern)) {
    if (!is_string(v)) return false;
    tool::wstring p = string_text(pattern);
    return tool::match(tool::wchars(string_data(v), string_length(v)), p.c_str()) == 0;
  }
  if (is_class(pattern)) return instance_of(vm, v, pattern);
  if (vm->type_record() && is_of(pattern, vm->type_record())) {
    auto* wanted = reinterpret_cast<dispatch*>(native_pointer(pattern));
    dispatch* d = dispatch_of(v);
    return d == wanted || d->base == wanted || d->base->base == wanted;
  }
  if (is_array(pattern)) {
    if (!is_array(v) || array_length(v) < array_length(pattern)) return false;
    protector_t hold(vm, v, pattern);
    load_array(vm, &v);
    load_array(vm, &pattern);
    path.enter(vm, v, pattern, vectors_loop);
    bool ok = true;
    for (uint32_t i = 0; ok && i < array_length(pattern) && i < array_length(v); ++i)
      ok = like(vm, array_item(v, i), array_item(pattern, i), path);
    path.leave();
    return ok;
  }
  if (is_plain_object(pattern)) {
    protector_t hold(vm, v, pattern);
    load_object(vm, &pattern);
    path.enter(vm, v, pattern, objects_loop);
    object_props_iterator it(vm, pattern);
    value key, want;
    bool ok = true;
    while (ok && it.next(&key, &want)) {
      value got = UNDEFINED_VALUE;
      protector_t hold_want(vm, want);
      ok = get_property(vm, &v, key, &got) && like(vm, got, want, path);
    }
    path.leave();
    return ok;
  }
  if (dispatch_of(v) != dispatch_of(pattern)) return false;
  return loose(vm, v, pattern, path);
}

[[noreturn]] void incompatible(VM* vm, int op, value left, value right) {
  vm->throw_error(39, operator_text(op), left, right);
}

int32_t int_arith(VM* vm, int op, int32_t l, int32_t r, value right) {
  uint32_t a = uint32_t(l), b = uint32_t(r);
  switch (op) {
    case op_ADD: return int32_t(a + b);
    case op_SUB: return int32_t(a - b);
    case op_MUL: return int32_t(a * b);
    case op_DIV:
      if (r == 0) vm->throw_error(err_bad_value, right);
      // The one quotient that does not fit wraps, as the other operators do.
      if (l == INT_MIN && r == -1) return INT_MIN;
      return l / r;
    case op_REM:
      if (r == 0) vm->throw_error(err_bad_value, right);
      if (r == -1) return 0;
      return l % r;
    case op_BAND: return int32_t(a & b);
    case op_BOR: return int32_t(a | b);
    case op_XOR: return int32_t(a ^ b);
    case op_SHL:
    case op_USHL: return int32_t(a << (b & 31));
    case op_SHR: return l >> (b & 31);
    case op_USHR: return int32_t(a >> (b & 31));
    default: vm->throw_error(err_type, int_value(l));
  }
}

}  // namespace

const char* operator_text(int op) {
  static const char* const texts[] = {"+", "-", "*", "/", "%", "&", "|", "^", "~", "<<", ">>",
                                      "<", "<=", "==", "!=", ">=", ">"};
  return op >= 8 && op <= 24 ? texts[op - 8] : "?";
}

value arith(VM* vm, int op, value left, value right) {
  if (left == VOID_VALUE) left = UNDEFINED_VALUE;
  if (right == VOID_VALUE) right = UNDEFINED_VALUE;
  if (is_int(left) && is_int(right))
    return int_value(int_arith(vm, op, to_int(left), to_int(right), right));
  if (is_unit(left) || is_unit(right)) {
    // A plain number on the left: subtraction adds the negated unit value, and only the
    // commutative operators may exchange their operands.
    if (!is_unit(left)) {
      if (op == op_SUB) {
        right = unit_value(tag_of(right), int32_t(0u - uint32_t(to_int(right))), unit_of(right));
        op = op_ADD;
        std::swap(left, right);
      } else if (op == op_ADD || op == op_MUL) {
        std::swap(left, right);
      } else {
        incompatible(vm, op, left, right);
      }
    }
    // The unit kind's own operator; it answers 0 for operands it does not take.
    if (auto unit_op = dispatch_of(left)->op)
      if (value r = unit_op(vm, op, left, right)) return r;
    incompatible(vm, op, left, right);
  }
  if (!is_int(left) && !is_float_word(left)) {
    dispatch* d = dispatch_of(left);
    if (d->op) return d->op(vm, op, left, right);
    vm->throw_error(err_type_expected, left, "float,integer");
  }
  if (!is_int(right) && !is_float_word(right))
    vm->throw_error(err_type_expected, right, "float,integer");
  double a = number_of(left), b = number_of(right);
  switch (op) {
    case op_ADD: return float_value(a + b);
    case op_SUB: return float_value(a - b);
    case op_MUL: return float_value(a * b);
    case op_DIV: return float_value(a / b);
    default: vm->throw_error(err_type, left);
  }
}

value unary_op(VM* vm, int op, value v) {
  if (is_value_list(v)) v = vector_item(v, vector_count(v) - 1);
  if (v == VOID_VALUE) v = UNDEFINED_VALUE;
  if (is_int(v)) {
    uint32_t x = uint32_t(to_int(v));
    switch (op) {
      case op_NEG: return int_value(int32_t(0u - x));
      case op_INC: return int_value(int32_t(x + 1));
      case op_DEC: return int_value(int32_t(x - 1));
      default: return int_value(int32_t(~x));
    }
  }
  if (has_tag(v, tag_length) || has_tag(v, tag_angle) || has_tag(v, tag_duration)) {
    uint32_t step = has_tag(v, tag_length) ? 1000 : 10000;
    uint32_t x = uint32_t(to_int(v));
    switch (op) {
      case op_NEG: x = 0u - x; break;
      case op_INC: x += step; break;
      case op_DEC: x -= step; break;
      default: vm->throw_error(err_type_expected, v, "integer");
    }
    return unit_value(tag_of(v), int32_t(x), unit_of(v));
  }
  if (is_float_word(v)) {
    double d = to_float(v);
    switch (op) {
      case op_NEG: return float_value(-d);
      case op_INC: return float_value(d + 1.0);
      case op_DEC: return float_value(d - 1.0);
      default: vm->throw_error(err_type, v);
    }
  }
  vm->throw_error(err_type_expected, v, "number");
}

int order_values(VM* vm, value left, value right, int op) {
  pair_path path;
  path.op = op;
  return order(vm, left, right, path);
}

bool equal_values(VM* vm, value left, value right) {
  pair_path path;
  return loose(vm, left, right, path);
}

value concat_values(VM* vm, value left, value right, bool append) {
  protector_t hold(vm, left, right);
  left = to_string_value(vm, left);
  right = to_string_value(vm, right);
  uint64_t n = uint64_t(string_length(left)) + string_length(right);
  if (n * 2 + 64 >= heap_size_cap) vm->throw_error(err_memory);
  return vm->concat_strings(left, right, append);
}

void set_like_matcher(like_matcher m) { the_like_matcher = m; }

bool like_value(VM* vm, value v, value pattern) {
  pair_path path;
  return like(vm, v, pattern, path);
}

namespace {

// Walks parent links, stopping at a link met before.
template <typename F>
bool walk_parents(value from, F&& hit) {
  std::vector<value> met;
  for (value p = from; has_object_layout(p) || is_array(p);) {
    p = is_array(p) ? word_at(p, aw_proto) : word_at(p, ow_proto);
    for (value m : met)
      if (m == p) return false;
    met.push_back(p);
    if (hit(p)) return true;
  }
  return false;
}

}  // namespace

bool instance_of(VM* vm, value v, value cls) {
  if (vm->type_record() && is_of(cls, vm->type_record())) {
    auto* record = reinterpret_cast<dispatch*>(native_pointer(cls));
    return is_instance_of(v, record);
  }
  if (is_plain_object(v) && is_function(cls)) {
    return walk_parents(v, [&](value p) {
      if (p == cls) return true;
      if (is_plain_object(p))
        if (value rec = find_property(vm, p, CONSTRUCTOR_SYMBOL))
          return vector_item(rec, pt_value) == cls;
      return false;
    });
  }
  if (is_array(v)) {
    if (cls == vm->array_class) return true;
    return walk_parents(v, [&](value p) { return p == cls; });
  }
  if (has_object_layout(cls)) {
    if (!has_object_layout(v)) return false;
    return walk_parents(v, [&](value p) { return p == cls; });
  }
  vm->throw_error(err_type, cls);
}

bool member_in(VM* vm, value v, value collection) {
  if (is_array(collection)) {
    if (is_unloaded_persistent(collection)) {
      protector_t hold(vm, v);
      load_array(vm, &collection);
    }
    for (uint32_t i = 0; i < array_length(collection); ++i)
      if (strict_equal(array_item(collection, i), v)) return true;
    return false;
  }
  value out;
  return get_property(vm, &collection, v, &out);
}

value type_symbol(VM* vm, value v) {
  static const value undefined_s = symbol_of("undefined"), void_s = symbol_of("void"),
                     boolean_s = symbol_of("boolean"), object_s = symbol_of("object"),
                     integer_s = symbol_of("integer"), float_s = symbol_of("float"),
                     string_s = symbol_of("string"), array_s = symbol_of("array"),
                     symbol_s = symbol_of("symbol"), function_s = symbol_of("function"),
                     color_s = symbol_of("color"), length_s = symbol_of("length"),
                     class_s = symbol_of("class"), namespace_s = symbol_of("namespace"),
                     tuple_s = symbol_of("tuple"), angle_s = symbol_of("angle"),
                     duration_s = symbol_of("duration"), date_s = symbol_of("date");
  if (v == UNDEFINED_VALUE) return undefined_s;
  if (v == VOID_VALUE) return void_s;
  if (is_bool(v)) return boolean_s;
  if (v == NULL_VALUE) return object_s;
  // #NaN and #Inf are symbols, as the boxing of non-finite numbers makes them.
  if (is_float(v)) return float_s;
  switch (tag_of(v)) {
    case tag_integer: return integer_s;
    case tag_symbol: return symbol_s;
    case tag_color: return color_s;
    case tag_length: return length_s;
    case tag_angle: return angle_s;
    case tag_duration: return duration_s;
    default: break;
  }
  dispatch* d = dispatch_of(v);
  if (d == &string_dispatch) return string_s;
  if (is_array(v)) return array_s;
  if (d == &object_dispatch || d == &native_object_dispatch) return object_s;
  if (is_family(d, &function_dispatch) || d == &native_function_dispatch ||
      d->base == &native_function_dispatch)
    return function_s;
  if (d == &class_dispatch) return class_s;
  if (d == &namespace_dispatch) return namespace_s;
  if (d == &tuple_dispatch) return tuple_s;
  if (is_dated(v)) return date_s;
  (void)vm;
  return symbol_of(d->name);
}

}  // namespace vks
