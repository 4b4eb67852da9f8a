// tool::value: the one dynamically typed value of the system, a plain 16-byte record {type,
// units, 8-byte payload}. Copies share counted payloads (strings, byte blocks, arrays, maps,
// objects); arrays and maps are written in place, so a change is seen through every copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "tool/array.h"
#include "tool/slice.h"
#include "tool/string.h"

struct vom_asset_t;

namespace tool {

class resource;
class array_value;
class function_value;
class object_proxy;

class value {
 public:
  enum type_code : uint32_t {
    t_undefined = 0,
    t_null = 1,
    t_bool = 2,
    t_int = 3,
    t_float = 4,
    t_string = 5,
    t_date = 6,      // 100-ns ticks since 1601-01-01; units: date part flags
    t_currency = 7,  // amount x 10,000
    t_length = 8,    // thousandths in the low half; units: the length unit
    t_array = 9,
    t_map = 10,
    t_function = 11,
    t_bytes = 12,
    t_object = 13,
    t_dom_node = 14,
    t_resource = 15,
    t_range = 16,     // two 32-bit ints: from in the high half, to in the low half
    t_duration = 17,  // seconds; units 1 show milliseconds
    t_angle = 18,     // radians; units choose the unit shown
    t_color = 19,
    t_enum = 20,  // no payload; the units hold the enumeration value
    t_asset = 21,
  };
  // Units of strings.
  enum string_units : uint32_t {
    string_plain = 0,
    string_secure = 2,  // the characters are wiped when the last holder lets go
    string_url = 3,
    string_selector = 4,
    string_symbol = 0xFFFF,
  };

  value() noexcept = default;
  value(const value& o) noexcept { set(o); }
  value(value&& o) noexcept : t(o.t), u(o.u), raw(o.raw) { o.t = o.u = 0, o.raw = 0; }
  ~value() {
    if (t) clear();
  }
  value& operator=(const value& o) noexcept {
    set(o);
    return *this;
  }
  value& operator=(value&& o) noexcept;

  explicit value(bool b) noexcept : t(t_bool), raw(b) {}
  value(int32_t i, uint32_t units = 0) noexcept : t(t_int), u(units), raw(uint32_t(i)) {}
  value(double d) noexcept : t(t_float) { set_double(d); }
  value(wchars text, uint32_t units = string_plain) {
    if (units == string_secure)
      set_string(wstring(text), units);
    else
      t = t_string, u = units, raw = uint64_t(reinterpret_cast<uintptr_t>(wstring::new_block(text)));
  }
  value(const char16_t* text, uint32_t units = string_plain) : value(wchars(text), units) {}
  value(const wstring& text, uint32_t units = string_plain) { set_string(text, units); }

  // Copies type, units and payload, adding a reference to a counted payload. Copying a value onto
  // itself does nothing.
  void set(const value& o) noexcept {
    if (counted(t) || counted(o.t)) return set_counted(o);
    t = o.t, u = o.u, raw = o.raw;
  }
  // A copy of a value whose string block no other thread can reach yet (a reader building a new
  // tree): the count rises without a locked instruction. Other types copy as usual.
  value copy_unshared() const {
    if (t != t_string) return *this;
    wstring::add_ref_unshared(static_cast<wstring::block*>(ptr()));
    return make(t, u, raw);
  }
  // True for the types whose payload holds a reference.
  static constexpr bool counted(uint32_t type) { return type < 32 && (counted_types >> type & 1); }
  // Releases the payload and makes the value undefined.
  void clear() noexcept {
    if (counted(t)) return clear_counted();
    t = u = 0, raw = 0;
  }

  // Null; units 0xFFFF, 0xAFEE and 0xAFEF mark inherit, none and auto in style values.
  static value make_null(uint32_t units = 0) { return make(t_null, units, 0); }
  static value make_bool(bool b) { return value(b); }
  static value make_int(int32_t i, uint32_t units = 0) { return value(i, units); }
  static value make_float(double d) { return value(d); }
  static value make_string(wchars text, uint32_t units = string_plain) { return value(text, units); }
  static value make_string(const wstring& text, uint32_t units = string_plain) { return value(text, units); }
  // A symbol: the 8-bit name (UTF-8) as text with units 0xFFFF.
  static value symbol(const char* name);
  static value make_date(int64_t ticks, uint32_t flags) { return make(t_date, flags, uint64_t(ticks)); }
  static value make_currency(int64_t amount_x10000) { return make(t_currency, 0, uint64_t(amount_x10000)); }
  static value make_length(int32_t thousandths, uint32_t unit) { return make(t_length, unit, uint32_t(thousandths)); }
  static value make_duration(double seconds, uint32_t units = 0) { return make_double(t_duration, units, seconds); }
  static value make_angle(double radians, uint32_t units = 0) { return make_double(t_angle, units, radians); }
  // The payload is the whole 64-bit colour word (direct colours, variables, special words).
  static value make_color(uint64_t word) { return make(t_color, 0, word); }
  // A range of ints from `from` to `to`, both included.
  static value make_range(int32_t from, int32_t to) {
    return make(t_range, 0, uint64_t(uint32_t(from)) << 32 | uint32_t(to));
  }
  // An enumeration value; the payload names its keyword table (null for none).
  static value make_enum(uint32_t v, const void* table = nullptr) { return make(t_enum, v, uint64_t(uintptr_t(table))); }
  // An array of n undefined items, or of copies of the given items.
  static value make_array(size_t n = 0, uint32_t units = 0);
  static value make_array(slice<value> items, uint32_t units = 0);
  // A map holding the given pair store, or a new empty one.
  static value make_map(function_value* map = nullptr, uint32_t units = 0);
  // A function value: a name with named arguments.
  static value make_function(function_value* fn, uint32_t units = 0);
  static value make_function(wchars name, uint32_t units = 0);
  // Bytes sharing the array's block; an array without a block gives the null byte block.
  static value make_bytes(const array<byte>& bytes, uint32_t units = 0);
  static value make_bytes(bytes data, uint32_t units = 0);
  static value make_object(object_proxy* object, uint32_t units = 0);
  // A DOM node, held through its resource part.
  static value make_dom_node(resource* node, uint32_t units = 0);
  static value make_resource(resource* object, uint32_t units = 0);
  static value make_asset(vom_asset_t* asset, uint32_t units = 0);

  // Text to value (value_parse.cpp). The most specific value of a text: undefined for the empty
  // text; after trimming an int, a float, true/null/false, an ISO date or time, a number with a
  // unit; else the untrimmed text as a string (blanks only stay a string).
  static value parse_auto(wchars text);
  // Typed readings of a whole text, each falling back to the text as a string: a string as it
  // is; an int when the text is a base-10 integer within the i32 range; a float when it is a
  // number; an int, else a float (an integer outside i32 reads as a float).
  static value parse_string(wchars text);
  static value parse_integer(wchars text);
  static value parse_float(wchars text);
  static value parse_numeric(wchars text);
  // Adds an item to a value built token by token: undefined becomes the item, a single value a
  // two-item array (units 0) of itself and the item, an array gets the item appended (a shared
  // array is copied first, so other holders keep theirs).
  static void accumulate(value& v, const value& item);
  // A whole base-10 integer gives an int; text that begins with one gives a float, length, angle
  // or duration by the suffix after the number (text past a known suffix is ignored); anything
  // else, an unknown suffix included, gives undefined.
  static value parse_number_with_unit(wchars text);

  uint32_t type() const { return t; }
  uint32_t units() const { return u; }
  // The payload's 8 bytes.
  uint64_t payload() const { return raw; }

  bool is_undefined() const { return t == t_undefined; }
  bool is_null() const { return t == t_null; }
  bool is_bool() const { return t == t_bool; }
  bool is_int() const { return t == t_int; }
  bool is_float() const { return t == t_float; }
  bool is_string() const { return t == t_string; }
  bool is_symbol() const { return t == t_string && u == string_symbol; }
  bool is_date() const { return t == t_date; }
  bool is_currency() const { return t == t_currency; }
  bool is_array() const { return t == t_array; }
  bool is_map() const { return t == t_map; }
  bool is_function() const { return t == t_function; }
  bool is_bytes() const { return t == t_bytes; }
  bool is_object() const { return t == t_object; }
  bool is_dom_node() const { return t == t_dom_node; }
  bool is_resource() const { return t == t_resource; }
  bool is_duration() const { return t == t_duration; }
  bool is_angle() const { return t == t_angle; }
  bool is_enum() const { return t == t_enum; }
  bool is_range() const { return t == t_range; }
  bool is_asset() const { return t == t_asset; }
  // Int, float and currency; a length is not a number.
  bool is_number() const { return t == t_int || t == t_float || t == t_currency; }
  bool is_length() const { return t == t_length || is_length_call(*this); }
  bool is_color() const { return t == t_color || is_color_call(*this); }
  // A call value read as a length: any "length" call, or "var" with a string name and a length.
  static bool is_length_call(const value& v);
  // Style markers: none (null 0xAFEE); auto (null 0xAFEF, or a length of keyword unit 6 number 11,
  // also as a var() fallback); inherit (null 0xFFFF, or such a length of number 12).
  static bool is_none(const value& v);
  static bool is_auto(const value& v);
  static bool is_inherit(const value& v);
  // A call value read as a colour: "color", "hsl", "hsv", "tint", "morph", or "var" with a colour.
  static bool is_color_call(const value& v);

  // Conversions: the default (or 0) for a type that does not convert.
  bool get_bool(bool def = false) const;
  int32_t get_int(int32_t def = 0) const;
  double get_double(double def = 0) const;
  // Radians: an angle's own, an int or float as degrees (× 0.0174533), 0 for currency, else def.
  float get_angle(float def) const;
  // A percentage length (units 3, also as a var() fallback) over 100, a float itself, else def.
  float get_fraction(float def) const;

  // Payload access; each answers empty or null for a value of another type.
  wstring get_string() const;  // shares the block
  wchars get_chars() const {
    if (t != t_string) return {};
    auto* b = static_cast<wstring::block*>(ptr());
    return wchars(b->chars(), size_t(b->length));
  }
  int64_t get_int64() const { return int64_t(raw); }  // dates, currency
  int32_t get_length_thousandths() const { return t == t_length ? int32_t(uint32_t(raw)) : 0; }
  int32_t range_from() const { return t == t_range ? int32_t(uint32_t(raw >> 32)) : 0; }
  int32_t range_to() const { return t == t_range ? int32_t(uint32_t(raw)) : 0; }
  uint32_t get_color() const { return t == t_color ? uint32_t(raw) : 0; }
  array_value* get_array() const { return t == t_array ? static_cast<array_value*>(ptr()) : nullptr; }
  // The pair store of a map or a function.
  function_value* get_map() const {
    return t == t_map || t == t_function ? static_cast<function_value*>(ptr()) : nullptr;
  }
  object_proxy* get_object() const { return t == t_object ? static_cast<object_proxy*>(ptr()) : nullptr; }
  resource* get_resource() const {
    return t == t_resource || t == t_dom_node ? static_cast<resource*>(ptr()) : nullptr;
  }
  vom_asset_t* get_asset() const { return t == t_asset ? static_cast<vom_asset_t*>(ptr()) : nullptr; }
  tool::bytes get_bytes() const;

  // Items of arrays, maps, functions and objects.
  size_t size() const;  // items of an array, pairs of a map or function
  value get_item(const value& key) const;
  value get_item(const char* name) const { return get_item(symbol(name)); }
  value get_item(size_t index) const;  // array items; undefined out of range
  // Makes the value a map unless it is a map or function, then stores a copy under the key.
  void set_item(const value& key, const value& v);
  // set_item under a key given as wide text (the key becomes a plain string value).
  void set_wstring(const char16_t* key, const value& v) { set_item(value(key), v); }
  // Makes the value an array unless it is one, then appends a copy.
  void push(const value& v);
  // Plain data in place: objects become the plain values they stand for, recursively through
  // arrays, maps and functions.
  void isolate();

  // The plain text form (xjson_print.cpp): arrays and maps as JSON, `def` for the types that
  // have no text form (undefined, currency, bytes, objects ...).
  wstring to_string(wchars def = wchars()) const;

  // Equality and hash: equal values always hash equally.
  static bool equal(const value& a, const value& b);
  bool operator==(const value& o) const { return equal(*this, o); }
  uint32_t hash() const;

 private:
  uint32_t t = 0;
  uint32_t u = 0;
  uint64_t raw = 0;

  static value make(uint32_t type, uint32_t units, uint64_t payload) {
    value v;
    v.t = type, v.u = units, v.raw = payload;
    return v;
  }
  static value make_double(uint32_t type, uint32_t units, double d) {
    value v;
    v.t = type, v.u = units;
    v.set_double(d);
    return v;
  }
  static value make_counted(uint32_t type, uint32_t units, void* p);
  // A value holding the first reference to a resource just made.
  static value make_fresh(uint32_t type, uint32_t units, resource* fresh);
  void set_double(double d) { __builtin_memcpy(&raw, &d, sizeof d); }
  double as_double() const {
    double d;
    __builtin_memcpy(&d, &raw, sizeof d);
    return d;
  }
  void* ptr() const { return reinterpret_cast<void*>(uintptr_t(raw)); }
  void set_string(const wstring& text, uint32_t units);
  void set_string(wstring&& text, uint32_t units);  // takes the block over
  // Types whose payload holds a reference.
  static constexpr uint32_t counted_types = 1u << t_string | 1u << t_array | 1u << t_map |
                                            1u << t_function | 1u << t_bytes | 1u << t_object |
                                            1u << t_dom_node | 1u << t_resource | 1u << t_asset;
  void set_counted(const value& o) noexcept;
  void clear_counted() noexcept;
};

static_assert(sizeof(value) == 16, "a value is a 16-byte record");

}  // namespace tool
