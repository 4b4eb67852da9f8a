// The image reader. Everything read so far is held by collector callbacks (the reference table
// and one list per open container), since every allocation may move it.
#include "vks/image/image_reader.h"

#include <bit>
#include <string>

#include "tool/array.h"
#include "tool/utf8.h"
#include "vks/image/code_verifier.h"
#include "vks/image/image_format.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/heap.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

using namespace image;

// Bytes Objects up to this length keep their data in the heap object itself.
constexpr size_t inline_bytes_limit = 1023;

struct read_failed {};

const char16_t* stream_name_or(stream* s, const char16_t* fallback) {
  const char16_t* n = s->name();
  return n && *n ? n : fallback;
}

class reader {
 public:
  reader(VM* vm, stream* in, bool code_kind, bool code_allowed = true)
      : vm(vm), in(in), code_kind(code_kind), code_allowed(code_allowed), refs(vm) {}

  uint8_t get8() {
    int b = in->get();
    if (b < 0) throw read_failed{};
    return uint8_t(b);
  }
  uint32_t get32() {
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = n << 8 | get8();
    return n;
  }
  uint64_t get64() { return uint64_t(get32()) << 32 | get32(); }

  void read_symbols() {
    uint32_t count = get32();
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t n = get32();
      if (n > heap_size_cap) throw read_failed{};
      tool::array<uint8_t> bytes;
      for (uint32_t k = 0; k < n; ++k) bytes.push(get8());
      std::u16string units(n, u'\0');
      tool::utf8_decoded d =
          tool::utf8_to_utf16(tool::bytes(bytes.begin(), n), units.data(), true, false);
      if (d.malformed) throw read_failed{};
      // A NUL would end the name early and merge it with another.
      for (size_t k = 0; k < d.units; ++k)
        if (units[k] == 0) throw read_failed{};
      symbols.push_back(symbol_of(units.data(), d.units));
    }
  }

  // One UTF-16 unit written as a sequence of one to three bytes.
  char16_t get_unit() {
    uint8_t b = get8();
    if (b < 0x80) return b;
    uint32_t cp, more, least;
    if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F, more = 1, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F, more = 2, least = 0x800;
    } else {
      throw read_failed{};
    }
    while (more--) {
      uint8_t c = get8();
      if ((c & 0xC0) != 0x80) throw read_failed{};
      cp = cp << 6 | (c & 0x3F);
    }
    if (cp < least) throw read_failed{};
    return char16_t(cp);
  }

  // A script Class found by name from the current namespace outwards; anything else fails.
  value class_named(value name) {
    if (!is_symbol(name)) throw read_failed{};
    value ns = vm->current_namespace();
    for (int steps = 0; steps < 1024 && has_object_layout(ns); ++steps) {
      if (value rec = find_property(vm, ns, name)) {
        value found = vector_item(rec, pt_value);
        if (!is_class(found)) throw read_failed{};
        return found;
      }
      value next = is_class(ns) ? word_at(ns, cw_enclosing) : word_at(ns, ow_proto);
      if (next == ns) break;
      ns = next;
    }
    throw read_failed{};
  }

  // A container at `depth` has that many containers around it.
  static void enter(int depth) {
    if (depth >= max_depth) throw read_failed{};
  }

  value read_value(int depth) {
    uint8_t tag = get8();
    switch (tag) {
      case it_undefined: return UNDEFINED_VALUE;
      case it_null: return NULL_VALUE;
      case it_true: return TRUE_VALUE;
      case it_false: return FALSE_VALUE;
      case it_reference: {
        uint32_t n = get32();
        if (n >= refs.items.size()) throw read_failed{};
        return refs.items[n];
      }
      case it_symbol: {
        uint32_t n = get32();
        if (n >= symbols.size()) throw read_failed{};
        return symbols[n];
      }
      case it_integer: return int_value(int32_t(get32()));
      case it_float: return float_value(std::bit_cast<double>(get64()));
      case it_color: return color_value(get32());
      case it_length:
      case it_angle:
      case it_duration: {
        int32_t n = int32_t(get32());
        unsigned unit = get32() & 0xFF;
        unsigned word_tag = tag == it_length ? vks::tag_length
                            : tag == it_angle ? vks::tag_angle
                                               : vks::tag_duration;
        return unit_value(word_tag, n, unit);
      }
      case it_string: {
        uint32_t n = get32();
        if (uint64_t(n) * 2 > heap_size_cap) throw read_failed{};
        std::u16string text;
        text.reserve(n < 4096 ? n : 4096);
        for (uint32_t i = 0; i < n; ++i) text.push_back(get_unit());
        return vm->new_string(text.data(), text.size());
      }
      case it_bytes: {
        uint32_t n = get32();
        if (n > heap_size_cap) throw read_failed{};
        tool::array<uint8_t> data;
        for (uint32_t i = 0; i < n; ++i) data.push(get8());
        if (n <= inline_bytes_limit) return vm->new_bytes(data.begin(), n);
        return vm->new_bytes_shared(data);
      }
      case it_array: return read_array(depth);
      case it_object: return read_object(depth);
      case it_tuple: return read_tuple(depth);
      case it_code: return read_code(depth);
      default: throw read_failed{};  // dates wait for the Date class; other tags are unknown
    }
  }

  // Elements are gathered first, so that a count the data does not hold costs nothing.
  void read_items(uint64_t n, int depth, GC_vector& items) {
    if (n * 8 > heap_size_cap) throw read_failed{};
    for (uint64_t i = 0; i < n; ++i) {
      value v = read_value(depth + 1);
      items.items.push_back(v);
    }
  }

  value read_array(int depth) {
    enter(depth);
    uint32_t n = get32();
    value arr = vm->new_array(0);
    size_t number = refs.items.size();
    refs.items.push_back(arr);
    GC_vector items(vm);
    read_items(n, depth, items);
    arr = refs.items[number];
    array_resize(vm, arr, n);
    arr = refs.items[number];
    for (uint32_t i = 0; i < n; ++i) array_store(arr, i, items.items[i]);
    return arr;
  }

  value read_object(int depth) {
    enter(depth);
    value cls = read_value(depth + 1);
    if (cls == UNDEFINED_VALUE) cls = vm->object_class;
    else cls = class_named(cls);
    value obj = vm->new_object(cls);
    size_t number = refs.items.size();
    refs.items.push_back(obj);
    uint32_t n = get32();
    GC_vector pair(vm);
    pair.items.resize(2);
    for (uint32_t i = 0; i < n; ++i) {
      pair.items[0] = read_value(depth + 1);
      value key = pair.items[0];
      if (!is_symbol(key) && !is_int(key) && !is_float(key) && !is_string(key))
        throw read_failed{};
      pair.items[1] = read_value(depth + 1);
      obj = refs.items[number];
      if (value rec = find_property(vm, obj, pair.items[0]))
        vector_item(rec, pt_value) = storable(pair.items[1]);
      else
        object_add_prop(vm, obj, pair.items[0], storable(pair.items[1]));
    }
    return refs.items[number];
  }

  value read_tuple(int depth) {
    enter(depth);
    GC_vector items(vm);
    items.items.push_back(read_value(depth + 1));  // the tag
    uint32_t n = get32();
    read_items(n, depth, items);
    value t = vm->new_tuple(n, items.items[0]);
    for (uint32_t i = 0; i < n; ++i) tuple_items(t)[i] = items.items[i + 1];
    return t;
  }

  value read_code(int depth) {
    if (!code_allowed) throw read_failed{};
    enter(depth);
    uint32_t n = get32();
    GC_vector items(vm);
    read_items(n, depth, items);
    if (n < code_items) throw read_failed{};
    value code = vm->new_vector(n, &compiled_code_dispatch);
    for (uint32_t i = 0; i < n; ++i) vector_item(code, i) = items.items[i];
    if (const char* why = verify_code(code)) {
      (void)why;
      if (code_kind) vm->throw_error(22, stream_name_or(in, u"input stream"));
      throw read_failed{};
    }
    return code;
  }

  VM* vm;
  stream* in;
  bool code_kind;
  bool code_allowed;
  GC_vector refs;  // Arrays and Objects by reference number
  std::vector<value> symbols;
};

}  // namespace

bool check_bytecode_header(VM* vm, stream* s, bool raise) {
  auto next = [s]() -> int { return s->get(); };
  int m = next(), k = next();
  if (m != magic || k != kind_code) {
    if (raise) vm->throw_error(22, stream_name_or(s, u"input stream"));
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    uint32_t n = 0;
    for (int b = 0; b < 4; ++b) {
      int c = next();
      if (c < 0) {
        if (raise) vm->throw_error(22, stream_name_or(s, u"input stream"));
        return false;
      }
      n = n << 8 | uint32_t(c);
    }
    if (i < 2 && n != versions[i]) {
      if (raise) vm->throw_error(23, int(n));
      return false;
    }
  }
  return true;
}

value read_code_image_body(VM* vm, stream* s) {
  reader r(vm, s, true);
  try {
    r.read_symbols();
    if (r.get8() != it_code) return 0;
    return r.read_code(0);
  } catch (const read_failed&) {
    return 0;
  }
}

bool read_value_image(VM* vm, stream* s, value* out, bool code_allowed) {
  int m = s->get(), k = s->get();
  if (m != magic || k != kind_value) vm->throw_error(22, u"input stream");
  reader r(vm, s, false, code_allowed);
  try {
    for (uint32_t expected : versions) {
      uint32_t n = r.get32();
      if (n != expected) vm->throw_error(23, int(n));
    }
    r.read_symbols();
    *out = r.read_value(0);
    return true;
  } catch (const read_failed&) {
    return false;
  }
}

}  // namespace vks
