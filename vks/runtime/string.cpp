// Script Strings: immutable UTF-16 text in the heap, with the length in the third word, a hash
// cached beside it and a closing NUL. Text that lies in the heap is copied out before a new
// String is allocated from it.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "tool/murmur_hash.h"
#include "tool/utf8.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

uint64_t string_bytes(uint64_t n) { return (string_header_bytes + (n + 1) * 2 + 7) / 8 * 8; }

// An appended String is its header and the buffer word; any other String holds its capacity.
constexpr size_t appended_string_bytes = 40;
size_t string_size(value s) {
  uint32_t capacity = string_capacity(s);
  return capacity == string_appended ? appended_string_bytes : size_t(string_bytes(capacity));
}

value gc_move(VM* vm, value v) { return vm->gc_move_object(v); }

void scan_string(VM* vm, value s) {
  if (string_capacity(s) == string_appended) gc_forward(vm, word_at(s, string_buffer_word));
}

// Appends below this combined length are copied whole: a buffer would cost more than it saves.
constexpr uint64_t buffered_append_length = 32;
// A new buffer leaves room for at most this many more units, so a huge text is not doubled.
constexpr uint64_t buffer_growth_cap = uint64_t(1) << 24;

uint32_t string_hash(value s) {
  uint32_t& cell = string_hash_cell(s);
  if (!cell) cell = tool::murmur3_32(string_data(s), size_t(string_length(s)) * 2, 37);
  return cell;
}

bool print_string(VM* vm, value s, stream* out, int) { return out->print_value(vm, s); }

bool string_get_prop(VM* vm, value* s, value key, value* out) {
  return vm->string_class && get_class_member(vm, vm->string_class, *s, key, out);
}

bool string_set_prop(VM* vm, value s, value key, value val) {
  return vm->string_class && set_class_member(vm, vm->string_class, s, key, val);
}

// s[i] is a one-character String; an index outside the text is an error.
value string_get_item(VM* vm, value s, value key) {
  if (!is_int(key)) return UNDEFINED_VALUE;
  int32_t i = to_int(key);
  if (i < 0 || uint32_t(i) >= string_length(s)) vm->throw_error(err_index_range, key);
  char16_t c = string_data(s)[i];
  return vm->new_string(&c, 1);
}

// Strings never change.
void string_set_item(VM* vm, value s, value, value) { vm->throw_error(err_frozen, s); }

value construct_string(VM* vm, value) { return vm->new_string(nullptr, 0); }

// Iteration by code point: the cursor is the index past the last one read; each step yields
// (that index, the code point) as a two-value list, and void at the end.
value string_next(VM* vm, value* cursor, value s, int) {
  uint32_t at = is_int(*cursor) ? uint32_t(to_int(*cursor)) : 0;
  uint32_t n = string_length(s);
  if (at >= n) return VOID_VALUE;
  uint32_t cp = string_data(s)[at++];
  if (cp >= 0xD800 && cp < 0xDC00 && at < n) {
    uint32_t low = string_data(s)[at];
    if (low >= 0xDC00 && low < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      ++at;
    }
  }
  *cursor = int_value(int32_t(at));
  return make_value_list2(vm, int_value(int32_t(at)), int_value(int32_t(cp)));
}

}  // namespace

dispatch string_dispatch = {
    "String", &string_dispatch, string_get_prop, string_set_prop, construct_string,
    print_string, string_size, gc_move, scan_string, string_hash, string_get_item,
    string_set_item, string_next, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr,
    nullptr, nullptr};

value VM::new_string(const char16_t* chars, size_t n) {
  if (n > heap_size_cap / 2) throw_error(err_memory);
  // Characters inside the heap may move with the allocation: copy them out first.
  std::vector<char16_t> copy;
  if (chars && (current->holds(chars) || spare->holds(chars))) {
    copy.assign(chars, chars + n);
    chars = copy.data();
  }
  value s = allocate(size_t(string_bytes(n)));
  word_at(s, 0) = reinterpret_cast<value>(&string_dispatch);
  word_at(s, 2) = (uint64_t(n) << 32) | n;
  if (chars && n) std::memcpy(string_data(s), chars, n * 2);
  return s;
}

value VM::new_string_filled(char16_t c, size_t count) {
  value s = new_string(nullptr, count);
  std::fill_n(string_data(s), count, c);
  return s;
}

value VM::new_substring(value s, uint32_t start, uint32_t count) {
  protector_t hold(this, s);
  uint32_t n = string_length(s);
  start = std::min(start, n);
  count = std::min(count, n - start);
  value r = new_string(nullptr, count);
  // The allocation may have moved s: its units are read after it.
  std::memcpy(string_data(r), string_data(s) + start, size_t(count) * 2);
  return r;
}

value VM::concat_strings(value left, value right, bool append) {
  protector_t hold(this, left, right);
  uint64_t a = string_length(left), b = string_length(right);
  if (a + b > heap_size_cap / 2) throw_error(err_memory);
  bool appended = string_capacity(left) == string_appended;
  if (appended) {
    // Left ends its buffer with room for right and a NUL: right goes in past it, in place.
    value buffer = word_at(left, string_buffer_word);
    if (string_length(buffer) == a && a + b < string_capacity(buffer)) {
      value r = allocate(appended_string_bytes);
      buffer = word_at(left, string_buffer_word);
      char16_t* units = string_data(buffer);
      std::memcpy(units + a, string_data(right), size_t(b) * 2);
      units[a + b] = 0;
      word_at(buffer, 2) = (uint64_t(string_capacity(buffer)) << 32) | (a + b);
      word_at(r, 0) = reinterpret_cast<value>(&string_dispatch);
      word_at(r, 2) = (uint64_t(string_appended) << 32) | (a + b);
      word_at(r, string_buffer_word) = buffer;
      return r;
    }
  }
  if ((append || appended) && a + b >= buffered_append_length) {
    // A new buffer about twice the combined length, so that a run of appends copies each unit a
    // bounded number of times.
    uint64_t capacity = a + b + std::min<uint64_t>(a + b, buffer_growth_cap) + 1;
    value buffer = allocate(size_t(string_bytes(capacity)));
    word_at(buffer, 0) = reinterpret_cast<value>(&string_dispatch);
    word_at(buffer, 2) = (capacity << 32) | (a + b);
    protector_t hold_buffer(this, buffer);
    value r = allocate(appended_string_bytes);
    char16_t* units = string_data(buffer);
    std::memcpy(units, string_data(left), size_t(a) * 2);
    std::memcpy(units + a, string_data(right), size_t(b) * 2);
    units[a + b] = 0;
    word_at(r, 0) = reinterpret_cast<value>(&string_dispatch);
    word_at(r, 2) = (uint64_t(string_appended) << 32) | (a + b);
    word_at(r, string_buffer_word) = buffer;
    return r;
  }
  value r = new_string(nullptr, size_t(a + b));
  std::memcpy(string_data(r), string_data(left), size_t(a) * 2);
  std::memcpy(string_data(r) + a, string_data(right), size_t(b) * 2);
  return r;
}

value VM::terminated_string(value s) {
  if (string_terminated(s)) return s;
  return new_substring(s, 0, string_length(s));
}

namespace {

// Where the separator (an integer code unit or a String) first or last occurs in s, and its
// length; npos when it does not. Any other separator is error 6.
size_t find_separator(VM* vm, value s, value sep, bool last, size_t* sep_length) {
  std::u16string_view text(string_data(s), string_length(s));
  if (is_int(sep)) {
    *sep_length = 1;
    uint32_t code = uint32_t(to_int(sep));
    if (code > 0xFFFF) return std::u16string_view::npos;
    return last ? text.rfind(char16_t(code)) : text.find(char16_t(code));
  }
  if (!is_string(sep)) vm->throw_error(err_type_expected, sep, "string or char code");
  std::u16string_view wanted(string_data(sep), string_length(sep));
  *sep_length = wanted.size();
  return last ? text.rfind(wanted) : text.find(wanted);
}

// The text before (head) or after (tail) the first or last separator. A head without the
// separator is s itself, a tail an empty String. Nothing is read from s after the allocation
// except through new_substring, which holds it.
value head_or_tail(VM* vm, value s, value sep, bool last, bool tail) {
  size_t n = 0;
  size_t at = find_separator(vm, s, sep, last, &n);
  if (at == std::u16string_view::npos) return tail ? vm->new_string(u"", 0) : s;
  uint32_t length = string_length(s);
  if (!tail) return vm->new_substring(s, 0, uint32_t(at));
  return vm->new_substring(s, uint32_t(at + n), uint32_t(length - at - n));
}

}  // namespace

value VM::string_head(value s, value sep) { return head_or_tail(this, s, sep, false, false); }
value VM::string_tail(value s, value sep) { return head_or_tail(this, s, sep, false, true); }
value VM::string_head_last(value s, value sep) { return head_or_tail(this, s, sep, true, false); }
value VM::string_tail_last(value s, value sep) { return head_or_tail(this, s, sep, true, true); }

value VM::new_string_cstr(const char* utf8) {
  tool::wstring wide = tool::from_utf8(tool::chars(utf8, std::strlen(utf8)));
  return new_string(wide.view());
}

}  // namespace vks
