// The methods and the first, last and persistent properties of the script class Array. Every
// method that calls script keeps its arrays in root frames and re-reads item pointers after each
// call, since any call may collect and move them; sizes taken from script are formed in 64 bits
// and checked against the heap cap before anything changes. A stored array is read before its
// items are touched and marked modified when they change.
#include "vks/classes/array_class.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "vks/classes/index_sort.h"
#include "vks/interp/event_handlers.h"
#include "vks/interp/interpreter.h"
#include "vks/interp/object_class.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/persistence.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }
value& self_of(VM* vm) { return *vm->arg(1); }

value* items_of(value a) { return vector_items(word_at(a, aw_items)); }
value item_of(value a, uint32_t i) { return items_of(a)[i]; }
value int_word(int64_t i) { return int_value(int32_t(i)); }

// The receiver of methods that take no format: error 5 when it is not an Array. A stored array
// is read first, in its slot.
value receiver(VM* vm) {
  value self = self_of(vm);
  if (!is_array(self)) vm->throw_error(err_type, self);
  load_array(vm, &self_of(vm));
  return self_of(vm);
}

// The receiver of methods whose format starts "V=*": error 6 naming Array.
value checked_receiver(VM* vm) {
  value self = self_of(vm);
  if (!is_array(self)) vm->throw_error(err_type_expected, self, "Array");
  load_array(vm, &self_of(vm));
  return self_of(vm);
}

void check_count(VM* vm, uint64_t n) {
  if (n > uint64_t(INT32_MAX) || n * 8 >= heap_size_cap) vm->throw_error(err_memory);
}

void notify(VM* vm, value arr, int64_t from, int64_t to, int kind) {
  value observer = word_at(arr, aw_observer);
  if (observer)
    vm->notify_observers(observer, arr, int_word(from), int_word(to), UNDEFINED_VALUE, kind);
}

// A new Array of n undefined items with the prototype link of `like`.
value new_array_like(VM* vm, value& like, uint64_t n) {
  check_count(vm, n);
  value out = vm->new_array(size_t(n));
  word_at(out, aw_proto) = word_at(like, aw_proto);
  return out;
}

// Moves items [from, length) by `shift` places (either way) after resizing for the new length.
void shift_tail(VM* vm, value& arr, uint32_t from, int64_t shift) {
  uint32_t length = array_length(arr);
  int64_t target = int64_t(length) + shift;
  check_count(vm, uint64_t(target));
  mark_modified(arr);
  if (shift > 0) array_resize(vm, arr, uint32_t(target));
  value* items = items_of(arr);
  if (shift > 0)
    std::copy_backward(items + from, items + length, items + length + shift);
  else if (shift < 0)
    std::copy(items + from, items + length, items + from + shift);
  if (shift < 0) {
    std::fill(items + target, items + length, UNDEFINED_VALUE);
    word_at(arr, aw_length) = uint64_t(target);
  }
}

// ---- Construction and text

value arr_this(VM* vm, value, value) {
  value self = checked_receiver(vm);
  int n = argn(vm);
  protector_t hold(vm, self);
  if (n == 0) return self;
  if (n == 1 && is_int(arg_at(vm, 0))) {
    value count = arg_at(vm, 0);
    if (to_int(count) < 0) vm->throw_error(err_bad_value, count);
    check_count(vm, uint64_t(to_int(count)));
    array_resize(vm, self, uint32_t(to_int(count)));
    return self;
  }
  array_resize(vm, self, uint32_t(n));
  for (int i = 0; i < n; ++i) array_store(self, uint32_t(i), arg_at(vm, i));
  return self;
}

// Items as plain text joined by the separator (default ",").
value arr_join(VM* vm, value, value) {
  value self = checked_receiver(vm);
  value sep = arg_at(vm, 0);
  std::u16string separator = u",";
  if (sep != UNDEFINED_VALUE && sep != VOID_VALUE) {
    if (!is_string(sep)) vm->throw_error(err_type_expected, sep, "string");
    separator.assign(string_data(sep), string_length(sep));
  }
  protector_t hold(vm, self);
  std::u16string text;
  for (uint32_t i = 0; i < array_length(self); ++i) {
    if (i) text += separator;
    value item = item_of(self, i);
    if (is_string(item)) {
      text.append(string_data(item), string_length(item));
    } else {
      tool::wstring t = is_symbol(item) ? string_text(item) : print_to_string(vm, item);
      text.append(t.c_str(), t.length());
    }
  }
  return vm->new_string(text.data(), text.size());
}

value arr_to_locale_string(VM* vm, value, value) {
  value self = self_of(vm);
  string_stream out;
  print_value(vm, self, &out, 1);
  tool::wstring t = out.to_string();
  return vm->new_string(t.c_str(), t.length());
}

value arr_clone(VM* vm, value, value) {
  value self = checked_receiver(vm);
  if (is_true(arg_at(vm, 0))) return deep_copy_value(vm, self);
  protector_t hold(vm, self);
  value out = new_array_like(vm, self, array_length(self));
  std::copy_n(items_of(self), array_length(self), items_of(out));
  return out;
}

// ---- Adding and removing

value arr_push(VM* vm, value, value) {
  value self = receiver(vm);
  int n = argn(vm);
  if (n == 0) return UNDEFINED_VALUE;
  protector_t hold(vm, self);
  uint32_t old = array_length(self);
  check_count(vm, uint64_t(old) + uint64_t(n));
  array_resize(vm, self, old + uint32_t(n));
  for (int i = 0; i < n; ++i) array_store(self, old + uint32_t(i), arg_at(vm, i));
  notify(vm, self, old, int64_t(old) + n, change_add_range);
  return arg_at(vm, n - 1);
}

value arr_unshift(VM* vm, value, value) {
  value self = receiver(vm);
  int n = argn(vm);
  if (n == 0) return UNDEFINED_VALUE;
  protector_t hold(vm, self);
  shift_tail(vm, self, 0, n);
  for (int i = 0; i < n; ++i) array_store(self, uint32_t(i), arg_at(vm, i));
  notify(vm, self, 0, n, change_add_range);
  return arg_at(vm, n - 1);
}

value arr_pop(VM* vm, value, value) {
  value self = receiver(vm);
  uint32_t n = array_length(self);
  if (n == 0) return VOID_VALUE;
  value last = item_of(self, n - 1);
  mark_modified(self);
  items_of(self)[n - 1] = UNDEFINED_VALUE;
  word_at(self, aw_length) = n - 1;
  protector_t hold(vm, last);
  notify(vm, self, n - 1, n, change_delete_range);
  return last;
}

value arr_shift(VM* vm, value, value) {
  value self = receiver(vm);
  if (array_length(self) == 0) return VOID_VALUE;
  value first = item_of(self, 0);
  protector_t hold(vm, self, first);
  shift_tail(vm, self, 1, -1);
  notify(vm, self, 0, 1, change_delete_range);
  return first;
}

value arr_concat(VM* vm, value, value) {
  for (int i = 0; i < argn(vm); ++i) load_array(vm, vm->arg(3 + i));
  value self = receiver(vm);
  int n = argn(vm);
  if (n == 0) return self;
  uint64_t total = array_length(self);
  for (int i = 0; i < n; ++i) {
    value a = arg_at(vm, i);
    total += is_array(a) ? array_length(a) : 1;
  }
  protector_t hold(vm, self);
  value out = new_array_like(vm, self, total);
  uint32_t at = array_length(self);
  std::copy_n(items_of(self), at, items_of(out));
  for (int i = 0; i < n; ++i) {
    value a = arg_at(vm, i);
    if (is_array(a)) {
      std::copy_n(items_of(a), array_length(a), items_of(out) + at);
      at += array_length(a);
    } else {
      array_store(out, at++, a);
    }
  }
  return out;
}

value arr_reverse(VM* vm, value, value) {
  value self = receiver(vm);
  mark_modified(self);
  std::reverse(items_of(self), items_of(self) + array_length(self));
  notify(vm, self, 0, array_length(self), change_update_range);
  return self;
}

value arr_slice(VM* vm, value, value) {
  value self = checked_receiver(vm);
  int64_t length = array_length(self);
  int64_t s = is_int(arg_at(vm, 0)) ? to_int(arg_at(vm, 0)) : 0;
  int64_t e = is_int(arg_at(vm, 1)) ? to_int(arg_at(vm, 1)) : -1;
  // Unlike the range operator, a start outside the array gives an empty slice, not undefined.
  if (s < 0) s = std::max<int64_t>(s + length, 0);
  s = std::min(s, length);
  if (e < 0) e = std::max<int64_t>(e + length + 1, 0);
  e = std::min(e, length);
  protector_t hold(vm, self);
  uint64_t n = e > s ? uint64_t(e - s) : 0;
  value out = new_array_like(vm, self, n);
  std::copy_n(items_of(self) + s, n, items_of(out));
  return out;
}

value arr_splice(VM* vm, value, value) {
  value self = checked_receiver(vm);
  value start = arg_at(vm, 0);
  if (!is_int(start)) vm->throw_error(err_type_expected, start, "integer");
  int64_t length = array_length(self);
  int64_t s = to_int(start);
  if (s > length) s = length;
  if (s < 0) s = std::max<int64_t>(s + length, 0);
  int64_t c = -1;
  if (argn(vm) > 1) {
    value count = arg_at(vm, 1);
    if (!is_int(count)) vm->throw_error(err_type_expected, count, "integer");
    c = to_int(count);
  }
  if (c < 0 || s + c > length) c = length - s;
  int64_t added = std::max(argn(vm) - 2, 0);
  protector_t hold(vm, self);
  value removed = new_array_like(vm, self, uint64_t(c));
  protector_t hold_removed(vm, removed);
  std::copy_n(items_of(self) + s, c, items_of(removed));
  shift_tail(vm, self, uint32_t(s + c), added - c);
  for (int64_t i = 0; i < added; ++i) array_store(self, uint32_t(s + i), arg_at(vm, int(2 + i)));
  if (added == 0 && c > 0)
    notify(vm, self, s, s + c, change_delete_range);
  else if (added > c)
    notify(vm, self, s, s + added - c, change_add_range);
  else if (added < c)
    notify(vm, self, s, s + c - added, change_delete_range);
  else if (c > 0)
    notify(vm, self, s, s + c, change_update_range);
  return removed;
}

// ---- Sorting

bool comparator_says_before(value r) {
  return (is_int(r) && to_int(r) < 0) || (is_float(r) && to_float(r) < 0);
}

value arr_sort(VM* vm, value, value) {
  value self = checked_receiver(vm);
  value cmp = arg_at(vm, 0);
  int64_t n = array_length(self);
  protector_t hold(vm, self, cmp);
  mark_modified(self);
  if (cmp == UNDEFINED_VALUE || cmp == VOID_VALUE) {
    index_sort(
        n,
        [&](int64_t i, int64_t j) {
          value a = item_of(self, uint32_t(i)), b = item_of(self, uint32_t(j));
          // Two integers, the common case, need not go through the general ordering.
          if (is_int(a) && is_int(b)) return to_int(a) < to_int(b);
          return compare_values(vm, a, b, true) < 0;
        },
        [&](int64_t i, int64_t j) { std::swap(items_of(self)[i], items_of(self)[j]); });
  } else {
    if (!is_function(cmp)) vm->throw_error(err_type, cmp);
    // A rooted copy, written back only when the comparator never raised.
    GC_vector copy(vm);
    copy.items.assign(items_of(self), items_of(self) + n);
    index_sort(
        n,
        [&](int64_t i, int64_t j) {
          value args[2] = {copy.items[size_t(i)], copy.items[size_t(j)]};
          return comparator_says_before(call_in_scope(vm, cmp, args, 2));
        },
        [&](int64_t i, int64_t j) { std::swap(copy.items[size_t(i)], copy.items[size_t(j)]); });
    // The comparator may have changed the length meanwhile; only the slots still there change.
    int64_t keep = std::min<int64_t>(n, array_length(self));
    std::copy_n(copy.items.data(), keep, items_of(self));
  }
  notify(vm, self, 0, array_length(self), change_update_range);
  return self;
}

// ---- Searching

bool same_item(value item, value v) {
  if (item == v) return true;
  return is_string(item) && is_string(v) && compare_strings(item, v) == 0;
}

value index_search(VM* vm, bool from_end) {
  value self = checked_receiver(vm);
  value v = arg_at(vm, 0);
  int64_t n = array_length(self);
  for (int64_t k = 0; k < n; ++k) {
    int64_t i = from_end ? n - 1 - k : k;
    if (same_item(item_of(self, uint32_t(i)), v)) return int_word(i);
  }
  return argn(vm) > 1 ? arg_at(vm, 1) : int_value(-1);
}

value arr_index_of(VM* vm, value, value) { return index_search(vm, false); }
value arr_last_index_of(VM* vm, value, value) { return index_search(vm, true); }

value remove_at(VM* vm, value& self, uint32_t i) {
  value item = item_of(self, i);
  protector_t hold(vm, item);
  shift_tail(vm, self, i + 1, -1);
  notify(vm, self, i, int64_t(i) + 1, change_delete_range);
  return item;
}

value arr_remove(VM* vm, value, value) {
  value self = checked_receiver(vm);
  value index = arg_at(vm, 0);
  if (!is_int(index)) vm->throw_error(err_type_expected, index, "integer");
  if (to_int(index) < 0 || uint32_t(to_int(index)) >= array_length(self)) return VOID_VALUE;
  protector_t hold(vm, self);
  return remove_at(vm, self, uint32_t(to_int(index)));
}

value arr_remove_by_value(VM* vm, value, value) {
  value self = checked_receiver(vm);
  value v = arg_at(vm, 0);
  protector_t hold(vm, self, v);
  for (uint32_t i = 0; i < array_length(self); ++i)
    if (loose_equal(vm, item_of(self, i), v)) return remove_at(vm, self, i);
  return VOID_VALUE;
}

// ---- Callbacks

value function_arg(VM* vm) {
  value f = arg_at(vm, 0);
  if (!is_callable(f))
    vm->throw_error(err_type_expected, f, "function");
  return f;
}

// Calls f with (item, index, array): with `this` = thisArg when given, else in the current scope.
struct callback {
  VM* vm;
  value self, f, this_arg;  // the receiver first: reading a stored one may collect
  bool with_this;
  protector_t hold;
  explicit callback(VM* v)
      : vm(v), self(checked_receiver(v)), f(function_arg(v)), this_arg(arg_at(v, 1)),
        with_this(argn(v) > 1), hold(v, f, self, this_arg) {}
  // The item at i, or undefined when the callbacks shortened the array.
  value item(int64_t i) const {
    return i < int64_t(array_length(self)) ? item_of(self, uint32_t(i)) : UNDEFINED_VALUE;
  }
  value call(int64_t i) {
    value args[3] = {item(i), int_word(i), self};
    return with_this ? call_function_from_native(vm, f, this_arg, args, 3)
                     : call_in_scope(vm, f, args, 3);
  }
};

value find_item(VM* vm, bool from_end) {
  callback cb(vm);
  int64_t n = array_length(cb.self);
  for (int64_t k = 0; k < n; ++k) {
    int64_t i = from_end ? n - 1 - k : k;
    if (is_true(cb.call(i))) return make_value_list2(vm, int_word(i), cb.item(i));
  }
  return make_value_list2(vm, int_value(-1), UNDEFINED_VALUE);
}

value arr_find(VM* vm, value, value) { return find_item(vm, false); }
value arr_find_last(VM* vm, value, value) { return find_item(vm, true); }

value arr_some(VM* vm, value, value) {
  callback cb(vm);
  int64_t n = array_length(cb.self);
  for (int64_t i = 0; i < n; ++i)
    if (is_true(cb.call(i))) return TRUE_VALUE;
  return FALSE_VALUE;
}

value arr_every(VM* vm, value, value) {
  callback cb(vm);
  int64_t n = array_length(cb.self);
  for (int64_t i = 0; i < n; ++i)
    if (!is_true(cb.call(i))) return FALSE_VALUE;
  return TRUE_VALUE;
}

value arr_map(VM* vm, value, value) {
  callback cb(vm);
  int64_t n = array_length(cb.self);
  value out = new_array_like(vm, cb.self, 0);
  protector_t hold(vm, out);
  for (int64_t i = 0; i < n; ++i) {
    value r = cb.call(i);
    if (is_value_list(r)) r = value_list_last(r);
    if (r != VOID_VALUE) array_push(vm, out, r);
  }
  return out;
}

value arr_filter(VM* vm, value, value) {
  callback cb(vm);
  int64_t n = array_length(cb.self);
  value out = new_array_like(vm, cb.self, 0);
  protector_t hold(vm, out);
  for (int64_t i = 0; i < n; ++i)
    if (is_true(cb.call(i))) array_push(vm, out, cb.item(i));
  return out;
}

value reduce(VM* vm, bool from_end) {
  value self = checked_receiver(vm);
  value f = function_arg(vm);
  int64_t n = array_length(self);
  bool has_initial = argn(vm) > 1;
  if (n == 0 && !has_initial)
    vm->throw_error(err_text, "reduce() called with empty input but no initialValue");
  value acc = has_initial ? arg_at(vm, 1) : item_of(self, uint32_t(from_end ? n - 1 : 0));
  protector_t hold(vm, self, f, acc);
  for (int64_t k = has_initial ? 0 : 1; k < n; ++k) {
    int64_t i = from_end ? n - 1 - k : k;
    value item = i < int64_t(array_length(self)) ? item_of(self, uint32_t(i)) : UNDEFINED_VALUE;
    value args[4] = {acc, item, int_word(i), self};
    acc = call_in_scope(vm, f, args, 4);
  }
  return acc;
}

value arr_reduce(VM* vm, value, value) { return reduce(vm, false); }
value arr_reduce_right(VM* vm, value, value) { return reduce(vm, true); }

// ---- Longest common subsequence: Array.LCS(a, b, eq)

value arr_lcs(VM* vm, value, value) {
  for (int i = 0; i < 2 && i < argn(vm); ++i) load_array(vm, vm->arg(3 + i));
  value a = arg_at(vm, 0), b = arg_at(vm, 1), eq = arg_at(vm, 2);
  if (!is_array(a)) vm->throw_error(err_type_expected, a, "Array");
  if (!is_array(b)) vm->throw_error(err_type_expected, b, "Array");
  if (!is_callable(eq))
    vm->throw_error(err_type_expected, eq, "function");
  uint64_t n = array_length(a), m = array_length(b);
  // The table is sized by two script arrays: checked in 64 bits before any call.
  uint64_t cells = (n + 1) * (m + 1);
  if (cells > heap_size_cap / sizeof(uint32_t)) vm->throw_error(err_memory);
  std::vector<uint32_t> table(size_t(cells), 0);
  size_t stride = size_t(m + 1);
  auto at = [&](uint64_t i, uint64_t j) -> uint32_t& { return table[size_t(i) * stride + size_t(j)]; };
  protector_t hold(vm, a, b, eq);
  for (uint64_t i = 1; i <= n; ++i)
    for (uint64_t j = 1; j <= m; ++j) {
      // The callback may shorten either array; a missing item reads as undefined.
      value x = i - 1 < array_length(a) ? item_of(a, uint32_t(i - 1)) : UNDEFINED_VALUE;
      value y = j - 1 < array_length(b) ? item_of(b, uint32_t(j - 1)) : UNDEFINED_VALUE;
      value args[2] = {x, y};
      if (call_in_scope(vm, eq, args, 2) == TRUE_VALUE)
        at(i, j) = at(i - 1, j - 1) + 1;
      else
        at(i, j) = std::max(at(i - 1, j), at(i, j - 1));
    }
  std::vector<uint64_t> taken;
  for (uint64_t i = n, j = m; i > 0 && j > 0;) {
    if (at(i - 1, j) == at(i, j)) {
      --i;
    } else if (at(i, j - 1) == at(i, j)) {
      --j;
    } else {
      taken.push_back(i - 1);
      --i;
      --j;
    }
  }
  value out = vm->new_array(taken.size());
  for (size_t k = 0; k < taken.size(); ++k) {
    uint64_t i = taken[taken.size() - 1 - k];
    array_store(out, uint32_t(k), i < array_length(a) ? item_of(a, uint32_t(i)) : UNDEFINED_VALUE);
  }
  return out;
}

// ---- Observers

value arr_add_observer(VM* vm, value, value) {
  if (argn(vm) == 2) return change_observer_add(vm, arg_at(vm, 0), arg_at(vm, 1));
  return change_observer_add(vm, self_of(vm), arg_at(vm, 0));
}
value arr_remove_observer(VM* vm, value, value) {
  if (argn(vm) == 2) return change_observer_remove(vm, arg_at(vm, 0), arg_at(vm, 1));
  return change_observer_remove(vm, self_of(vm), arg_at(vm, 0));
}
value arr_each_observer(VM* vm, value, value) {
  if (argn(vm) == 2) return change_observer_each(vm, arg_at(vm, 0), arg_at(vm, 1));
  return change_observer_each(vm, self_of(vm), arg_at(vm, 0));
}

// ---- first and last

value get_first(VM* vm, value self, value) {
  load_array(vm, &self);
  return is_array(self) && array_length(self) ? item_of(self, 0) : VOID_VALUE;
}
value get_last(VM* vm, value self, value) {
  load_array(vm, &self);
  return is_array(self) && array_length(self) ? item_of(self, array_length(self) - 1) : VOID_VALUE;
}

void set_end(VM* vm, value self, value val, bool last) {
  if (!is_array(self)) return;
  protector_t hold(vm, self, val);
  load_array(vm, &self);
  if (array_length(self) == 0) array_resize(vm, self, 1);
  uint32_t i = last ? array_length(self) - 1 : 0;
  array_store(self, i, val);
  notify(vm, self, i, int64_t(i) + 1, change_update_range);
}
// Whether the array carries a storage link (a stored array, read or not).
value get_persistent(VM*, value self, value) {
  const persistence_hooks* hooks = installed_persistence_hooks();
  return bool_value(hooks && hooks->is_persistent && hooks->is_persistent(self));
}

void set_first(VM* vm, value self, value val, value) { set_end(vm, self, val, false); }
void set_last(VM* vm, value self, value val, value) { set_end(vm, self, val, true); }

native_method_def array_methods[] = {
    VKS_METHOD("this", arr_this),
    VKS_METHOD("toLocaleString", arr_to_locale_string),
    VKS_METHOD("toString", arr_join),
    VKS_METHOD("toCssString", arr_join),
    VKS_METHOD("valueOf", arr_join),
    VKS_METHOD("join", arr_join),
    VKS_METHOD("clone", arr_clone),
    VKS_METHOD("push", arr_push),
    VKS_METHOD("unshift", arr_unshift),
    VKS_METHOD("pop", arr_pop),
    VKS_METHOD("shift", arr_shift),
    VKS_METHOD("concat", arr_concat),
    VKS_METHOD("reverse", arr_reverse),
    VKS_METHOD("slice", arr_slice),
    VKS_METHOD("splice", arr_splice),
    VKS_METHOD("sort", arr_sort),
    VKS_METHOD("indexOf", arr_index_of),
    VKS_METHOD("lastIndexOf", arr_last_index_of),
    VKS_METHOD("remove", arr_remove),
    VKS_METHOD("removeByValue", arr_remove_by_value),
    VKS_METHOD("find", arr_find),
    VKS_METHOD("findLast", arr_find_last),
    VKS_METHOD("some", arr_some),
    VKS_METHOD("every", arr_every),
    VKS_METHOD("LCS", arr_lcs),
    VKS_METHOD("map", arr_map),
    VKS_METHOD("reduce", arr_reduce),
    VKS_METHOD("reduceRight", arr_reduce_right),
    VKS_METHOD("filter", arr_filter),
    VKS_METHOD("addObserver", arr_add_observer),
    VKS_METHOD("removeObserver", arr_remove_observer),
    VKS_METHOD("eachObserver", arr_each_observer),
    VKS_END_METHODS,
};

native_property_def array_properties[] = {
    VKS_PROPERTY("first", get_first, set_first),
    VKS_PROPERTY("last", get_last, set_last),
    VKS_PROPERTY("persistent", get_persistent, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

void add_array_methods(VM* vm) {
  vm->add_methods(&vm->array_class, array_methods);
  vm->add_properties(&vm->array_class, array_properties);
}

}  // namespace vks
