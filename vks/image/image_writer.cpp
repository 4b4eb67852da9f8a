// The image writer: a symbol pass that numbers symbols by first appearance, then the header and
// the tagged value. Arrays and Objects are numbered before their contents so that a container
// met again is written as a reference to its number.
#include "vks/image/image_writer.h"

#include <algorithm>
#include <bit>
#include <tuple>
#include <vector>

#include "tool/dictionary.h"
#include "tool/hash_table.h"
#include "tool/utf8.h"
#include "vks/image/image_format.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/persistence.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

using namespace image;

bool is_code(value v) { return is_of(v, &compiled_code_dispatch); }

class writer {
 public:
  writer(VM* vm, stream* out) : vm(vm), out(out) {}

  bool write(value v, uint8_t kind) {
    if (!collect(v, 0)) return false;
    containers.clear();
    if (!put8(magic) || !put8(kind)) return false;
    for (uint32_t n : versions)
      if (!put32(n)) return false;
    if (!put32(uint32_t(symbols.size()))) return false;
    for (size_t i = 0; i < symbols.size(); ++i) {
      std::u16string name = symbol_table_name(symbols.key_at(int(i)));
      tool::string text = tool::to_utf8(tool::wchars(name.data(), name.size()));
      if (!put32(uint32_t(text.length()))) return false;
      for (size_t k = 0; k < text.length(); ++k)
        if (!put8(uint8_t(text[k]))) return false;
    }
    return put_value(v, 0);
  }

 private:
  // The own properties of an object in insertion order. Nothing here allocates on the heap, so
  // the words stay where they are while the writer walks them.
  std::vector<std::pair<value, value>> properties(value obj) {
    std::vector<std::tuple<uint32_t, value, value>> rows;
    object_props_iterator it(vm, obj);
    value key, val;
    uint32_t seq = 0;
    while (it.next(&key, &val, nullptr, &seq)) rows.emplace_back(seq, key, val);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    std::vector<std::pair<value, value>> props;
    props.reserve(rows.size());
    for (auto& [s, k, v] : rows) props.emplace_back(k, v);
    return props;
  }

  // A Tuple met again on the chain of Tuples being entered holds itself.
  bool enter_tuple(value t) {
    if (std::find(tuple_chain.begin(), tuple_chain.end(), t) != tuple_chain.end()) return false;
    tuple_chain.push_back(t);
    return true;
  }

  // Symbol pass.
  bool collect(value v, int depth) {
    if (is_symbol(v)) {
      if (v != UNDEFINED_VALUE && v != NULL_VALUE && v != TRUE_VALUE && v != FALSE_VALUE)
        symbols.get_index(symbol_id(v), true);
      return true;
    }
    if (!is_heap_tag(v)) return true;
    bool container = is_code(v) || is_tuple(v) || is_array(v) || is_plain_object(v);
    // The writer walks the same structure afterwards, so this bound holds for it too.
    if (container && depth >= max_depth) return false;
    if (is_code(v)) {
      for (uint64_t i = 0; i < vector_count(v); ++i)
        if (!collect(vector_item(v, i), depth + 1)) return false;
      return true;
    }
    if (is_tuple(v)) {
      if (!enter_tuple(v)) return false;
      bool ok = collect(word_at(v, tw_tag), depth + 1);
      for (uint32_t i = 0; ok && i < tuple_count(v); ++i) ok = collect(tuple_items(v)[i], depth + 1);
      tuple_chain.pop_back();
      return ok;
    }
    if (is_array(v) || is_plain_object(v)) {
      if (containers.exists(v)) return true;
      containers[v] = int(containers.size());
      if (is_array(v)) {
        value items = word_at(v, aw_items);
        for (uint32_t i = 0; i < array_length(v); ++i)
          if (!collect(vector_item(items, i), depth + 1)) return false;
        return true;
      }
      for (auto& [key, val] : properties(v))
        if (!collect(key, depth + 1) || !collect(val, depth + 1)) return false;
      return true;
    }
    return true;
  }

  bool put8(uint8_t b) { return out->put(b); }
  bool put32(uint32_t n) {
    return put8(uint8_t(n >> 24)) && put8(uint8_t(n >> 16)) && put8(uint8_t(n >> 8)) &&
           put8(uint8_t(n));
  }
  bool put64(uint64_t n) { return put32(uint32_t(n >> 32)) && put32(uint32_t(n)); }
  bool put_symbol(value v) {
    int i = symbols.index_of(symbol_id(v));
    return i >= 0 && put8(it_symbol) && put32(uint32_t(i));
  }
  bool put_unit(uint8_t tag, value v) {
    return put8(tag) && put32(uint32_t(v)) && put32(unit_of(v));
  }

  bool put_value(value v, int depth) {
    if (is_float(v)) return put8(it_float) && put64(std::bit_cast<uint64_t>(to_float(v)));
    switch (tag_of(v)) {
      case vks::tag_symbol:
        if (v == UNDEFINED_VALUE) return put8(it_undefined);
        if (v == NULL_VALUE) return put8(it_null);
        if (v == TRUE_VALUE) return put8(it_true);
        if (v == FALSE_VALUE) return put8(it_false);
        return put_symbol(v);
      case vks::tag_integer: return put8(it_integer) && put32(uint32_t(v));
      case vks::tag_color: return put8(it_color) && put32(uint32_t(v));
      case vks::tag_length: return put_unit(it_length, v);
      case vks::tag_angle: return put_unit(it_angle, v);
      case vks::tag_duration: return put_unit(it_duration, v);
      default: break;
    }
    if (!is_heap_tag(v)) return false;
    if (is_code(v)) {
      if (!put8(it_code) || !put32(uint32_t(vector_count(v)))) return false;
      for (uint64_t i = 0; i < vector_count(v); ++i)
        if (!put_value(vector_item(v, i), depth + 1)) return false;
      return true;
    }
    if (is_string(v)) {
      if (!put8(it_string) || !put32(string_length(v))) return false;
      const char16_t* units = string_data(v);
      for (uint32_t i = 0; i < string_length(v); ++i) {
        uint8_t seq[4];
        unsigned n = tool::encode_utf8(units[i], seq);
        for (unsigned k = 0; k < n; ++k)
          if (!put8(seq[k])) return false;
      }
      return true;
    }
    if (is_bytes(v)) {
      size_t n = bytes_length(v);
      if (n > UINT32_MAX || !put8(it_bytes) || !put32(uint32_t(n))) return false;
      const uint8_t* data = bytes_data(v);
      for (size_t i = 0; i < n; ++i)
        if (!put8(data[i])) return false;
      return true;
    }
    if (is_tuple(v)) {
      if (!enter_tuple(v)) return false;
      bool ok = put8(it_tuple) && put_value(word_at(v, tw_tag), depth + 1) &&
                put32(tuple_count(v));
      for (uint32_t i = 0; ok && i < tuple_count(v); ++i)
        ok = put_value(tuple_items(v)[i], depth + 1);
      tuple_chain.pop_back();
      return ok;
    }
    if (is_array(v) || is_plain_object(v)) {
      if (const int* n = containers.find(v)) return put8(it_reference) && put32(uint32_t(*n));
      containers[v] = int(containers.size());
      if (is_array(v)) {
        if (!put8(it_array) || !put32(array_length(v))) return false;
        value items = word_at(v, aw_items);
        for (uint32_t i = 0; i < array_length(v); ++i)
          if (!put_value(vector_item(items, i), depth + 1)) return false;
        return true;
      }
      auto props = properties(v);
      if (!put8(it_object) || !put8(it_undefined) || !put32(uint32_t(props.size())))
        return false;
      for (auto& [key, val] : props)
        if (!put_value(key, depth + 1) || !put_value(val, depth + 1)) return false;
      return true;
    }
    return false;
  }

  VM* vm;
  stream* out;
  tool::dictionary<uint32_t, int> symbols;  // symbol id → index, in first-appearance order
  tool::hash_table<value, int> containers{256};
  std::vector<value> tuple_chain;
};

}  // namespace

bool write_value_image(VM* vm, value v, stream* out) {
  load_reachable(vm, &v);  // the writer's walk allocates nothing, so stored values are read first
  return writer(vm, out).write(v, kind_value);
}

bool write_code_image(VM* vm, value code, stream* out) {
  return is_code(code) && writer(vm, out).write(code, kind_code);
}

}  // namespace vks
