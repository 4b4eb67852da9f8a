// Truthiness, identity, key equality, loose equality and ordering of values.
#include "vks/runtime/compare.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

tool::slice<char16_t> text_of(value v, std::u16string& keep) {
  if (is_string(v)) return tool::slice<char16_t>(string_data(v), string_length(v));
  keep = symbol_name(v);
  return tool::slice<char16_t>(keep.data(), keep.size());
}

bool same_text(value a, value b) {
  std::u16string ka, kb;
  tool::slice<char16_t> x = text_of(a, ka), y = text_of(b, kb);
  return x.length == y.length && std::equal(x.start, x.start + x.length, y.start);
}

int order_units(tool::slice<char16_t> x, tool::slice<char16_t> y) {
  size_t n = std::min(x.length, y.length);
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  return x.length == y.length ? 0 : (x.length < y.length ? -1 : 1);
}

template <typename T>
int sign_of(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

std::atomic<time_value_reader> the_time_reader{nullptr};

struct visited_pairs {
  std::vector<std::pair<value, value>> pairs;
  bool enter(value a, value b) {
    for (auto& p : pairs)
      if (p.first == a && p.second == b) return false;
    pairs.emplace_back(a, b);
    return true;
  }
};

bool loose(VM* vm, value a, value b, visited_pairs& seen);

bool arrays_equal(VM* vm, value a, value b, visited_pairs& seen) {
  uint32_t n = array_length(a);
  if (n != array_length(b)) return false;
  protector_t hold(vm, a, b);
  load_array(vm, &a);
  load_array(vm, &b);
  if (!seen.enter(a, b)) return true;
  for (uint32_t i = 0; i < n; ++i)
    if (!loose(vm, vector_item(word_at(a, aw_items), i), vector_item(word_at(b, aw_items), i),
               seen))
      return false;
  return true;
}

bool tuples_equal(VM* vm, value a, value b, visited_pairs& seen) {
  uint32_t n = tuple_count(a);
  if (n != tuple_count(b)) return false;
  if (!seen.enter(a, b)) return true;
  if (!loose(vm, word_at(a, tw_tag), word_at(b, tw_tag), seen)) return false;
  for (uint32_t i = 0; i < n; ++i)
    if (!loose(vm, tuple_items(a)[i], tuple_items(b)[i], seen)) return false;
  return true;
}

bool loose(VM* vm, value a, value b, visited_pairs& seen) {
  if (a == VOID_VALUE) a = UNDEFINED_VALUE;
  if (b == VOID_VALUE) b = UNDEFINED_VALUE;
  if (is_float(a) || is_float(b)) {
    value x = is_float(a) ? a : to_float(vm, a);
    value y = is_float(b) ? b : to_float(vm, b);
    return x == y || (is_int(x) && is_float(y) && to_int(x) == to_float(y)) ||
           (is_int(y) && is_float(x) && to_int(y) == to_float(x));
  }
  if (is_int(a) || is_int(b)) return to_integer(vm, a) == to_integer(vm, b);
  if (is_string(a) || is_string(b)) {
    value x = is_string(a) ? a : b;
    value y = is_string(a) ? b : a;
    if (is_symbol(y) || is_string(y)) return same_text(x, y);
    tool::wstring text = string_text(x);
    tool::wstring other = print_to_string(vm, y);
    return text.view() == other.view();
  }
  if (is_bool(a) || is_bool(b)) {
    value x = is_symbol(a) ? a : to_boolean(a);
    value y = is_symbol(b) ? b : to_boolean(b);
    return x == y;
  }
  bool a_nil = a == UNDEFINED_VALUE || a == NULL_VALUE;
  bool b_nil = b == UNDEFINED_VALUE || b == NULL_VALUE;
  if (a_nil || b_nil) return a_nil && b_nil;
  if (is_array(a) && is_array(b)) return arrays_equal(vm, a, b, seen);
  if (is_tuple(a) && is_tuple(b)) return tuples_equal(vm, a, b, seen);
  if (has_tag(a, tag_duration) && has_tag(b, tag_duration)) return to_int(a) == to_int(b);
  if (has_tag(a, tag_angle) && has_tag(b, tag_angle)) return to_int(a) == to_int(b);
  int order = 1;
  if (has_tag(a, tag_length) && has_tag(b, tag_length))
    return a == b || (order_lengths(vm, a, b, order) && order == 0);
  if (order_dated(a, b, order)) return order == 0;
  if (is_bytes(a) && is_bytes(b)) {
    size_t n = bytes_length(a);
    return n == bytes_length(b) && std::equal(bytes_data(a), bytes_data(a) + n, bytes_data(b));
  }
  return a == b;
}

}  // namespace

bool is_true(value v) {
  if (v == VOID_VALUE || v == UNDEFINED_VALUE || v == NULL_VALUE || v == FALSE_VALUE)
    return false;
  if (is_int(v)) return to_int(v) != 0;
  if (is_float(v)) return to_float(v) != 0.0;
  if (is_string(v)) return string_length(v) != 0;
  return true;
}

value to_boolean(value v) { return bool_value(is_true(v)); }

bool strict_equal(value a, value b) {
  return a == b || (is_string(a) && is_string(b) && same_text(a, b));
}

bool key_equal(value a, value b) {
  if (a == b) return true;
  if (is_float(a)) {
    if (is_float(b)) return to_float(a) == to_float(b);
    return is_int(b) && to_float(a) == double(to_int(b));
  }
  if (is_string(a)) return (is_symbol(b) || is_string(b)) && same_text(a, b);
  if (is_symbol(a) && is_string(b)) return same_text(a, b);
  return false;
}

bool loose_equal(VM* vm, value a, value b) {
  visited_pairs seen;
  return loose(vm, a, b, seen);
}

void set_time_value_reader(time_value_reader reader) { the_time_reader.store(reader); }

bool is_dated(value v) {
  time_value_reader read = the_time_reader.load();
  int64_t t = 0;
  return read && has_tag(v, tag_object) && read(v, &t);
}

bool order_dated(value a, value b, int& order) {
  time_value_reader read = the_time_reader.load();
  int64_t x = 0, y = 0;
  if (!read || !has_tag(a, tag_object) || !has_tag(b, tag_object) || !read(a, &x) || !read(b, &y))
    return false;
  order = sign_of(x, y);
  return true;
}

int compare_strings(value a, value b) {
  std::u16string ka, kb;
  return order_units(text_of(a, ka), text_of(b, kb));
}

int compare_values(VM* vm, value a, value b, bool total) {
  if (a == VOID_VALUE) a = UNDEFINED_VALUE;
  if (b == VOID_VALUE) b = UNDEFINED_VALUE;
  if (is_float(a) || is_float(b)) {
    auto number = [vm](value v) {
      value n = to_float(vm, v, true);
      return is_int(n) ? double(to_int(n)) : to_float(n);
    };
    double d = number(a) - number(b);
    return d < -8.8e-16 ? -1 : (d > 8.8e-16 ? 1 : 0);
  }
  if (is_int(a) || is_int(b)) {
    // A comparison, not a difference: the difference of two 32-bit values overflows.
    return sign_of(to_int(to_integer(vm, a, true)), to_int(to_integer(vm, b, true)));
  }
  if (is_string(a) && is_string(b)) return compare_strings(a, b);
  if (is_symbol(a) && is_symbol(b)) {
    std::u16string x = symbol_name(a), y = symbol_name(b);
    size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i)
      if (x[i] != y[i]) return int(x[i]) - int(y[i]);
    return sign_of(x.size(), y.size());
  }
  if (is_array(a) && is_array(b)) {
    uint32_t na = array_length(a), nb = array_length(b);
    protector_t hold(vm, a, b);
    load_array(vm, &a);
    load_array(vm, &b);
    for (uint32_t i = 0; i < std::min(na, nb); ++i) {
      int r = compare_values(vm, vector_item(word_at(a, aw_items), i),
                             vector_item(word_at(b, aw_items), i), total);
      if (r) return r;
    }
    return sign_of(na, nb);
  }
  if ((has_tag(a, tag_angle) && has_tag(b, tag_angle)) ||
      (has_tag(a, tag_duration) && has_tag(b, tag_duration)))
    return sign_of(to_int(a), to_int(b));
  int order = 0;
  if (has_tag(a, tag_length) && has_tag(b, tag_length) && order_lengths(vm, a, b, order))
    return order;
  if (order_dated(a, b, order)) return order;
  if (!total) vm->throw_error(err_type, a);
  return sign_of(hash_value(a), hash_value(b));
}

}  // namespace vks
