// The value family's scalars, copies, text conversions and calls (the item functions are in
// value_items.cpp). Every entry checks its pointers first and changes nothing on a failure, except
// where the value is replaced before the operation (stated at the entry).
#include "api/value_functions.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

#include "api/slot_guard.h"
#include "html/css/color_value.h"
#include "tool/array.h"
#include "tool/function_value.h"
#include "tool/object_proxy.h"
#include "tool/stream.h"
#include "tool/xjson.h"

namespace api {

using tool::value;

namespace {

// number × 1000 kept inside the 32-bit thousandths field (saturating, NaN as 0).
int32_t thousandths(double number) {
  double scaled = number * 1000.0;
  if (std::isnan(scaled)) return 0;
  if (scaled >= 2147483647.0) return INT32_MAX;
  if (scaled <= -2147483648.0) return INT32_MIN;
  return int32_t(scaled);
}

value length_of(double number, uint32_t units) {
  return value::make_length(is_scaled_unit(units) ? thousandths(number) : 0, units);
}

// The 32-bit direct form of a colour value or colour call: 255 - alpha on top, then the colour
// word's own byte order (red lowest).
uint32_t direct_color(const value& v) {
  gool::color_v c = gool::color_v::from_value(v);
  if (c.tag() == 0) return uint32_t(c.word());
  return uint32_t(gool::direct_word(c.to_pixel(nullptr)));
}

}  // namespace

// ---- Life and identity

int32_t value_init(value_t* v) {
  if (!v) return value_bad_parameter;
  std::memset(static_cast<void*>(v), 0, sizeof(value_t));  // whatever it held is not released
  return value_ok;
}

int32_t value_clear(value_t* v) {
  return guarded([&]() -> int32_t {
    if (!v) return value_bad_parameter;
    v->clear();
    return value_ok;
  });
}

int32_t value_compare(const value_t* a, const value_t* b) {
  return guarded([&]() -> int32_t {
    if (!a || !b) return value_bad_parameter;
    return value::equal(*a, *b) ? value_equal : value_ok;
  });
}

int32_t value_copy(value_t* dst, const value_t* src) {
  return guarded([&]() -> int32_t {
    if (!dst || !src) return value_bad_parameter;
    *dst = *src;  // a copy onto itself changes nothing
    return value_ok;
  });
}

int32_t value_isolate(value_t* v) {
  return guarded([&]() -> int32_t {
    if (!v) return value_bad_parameter;
    v->isolate();
    return value_ok;
  });
}

int32_t value_type(const value_t* v, uint32_t* type, uint32_t* units) {
  if (!v || !type) return value_bad_parameter;
  *type = v->type();
  if (units) *units = v->units();
  return value_ok;
}

// ---- Strings

int32_t value_string_data(const value_t* v, const char16_t** chars, uint32_t* length) {
  if (!v || !chars) return value_bad_parameter;
  if (v->is_string()) {
    // The value's own block (an empty text too), whose characters end with a NUL.
    tool::wstring text = v->get_string();
    *chars = text.c_str();
    if (length) *length = uint32_t(text.length());
    return value_ok;
  }
  if (v->is_function()) {
    const tool::wstring& name = v->get_map()->name;
    *chars = name.c_str();
    if (length) *length = uint32_t(name.length());
    return value_ok;
  }
  return value_incompatible_type;
}

int32_t value_string_data_set(value_t* v, const char16_t* chars, uint32_t length, uint32_t units) {
  return guarded([&]() -> int32_t {
    if (!v || !chars) return value_bad_parameter;
    *v = value(tool::wchars(chars, length), units);
    return value_ok;
  });
}

// ---- Integers

int32_t value_int_data(const value_t* v, int32_t* out) {
  return guarded([&]() -> int32_t {
    if (!v || !out) return value_bad_parameter;
    if (v->is_bool() || v->is_int()) {
      *out = int32_t(uint32_t(v->payload()));
      return value_ok;
    }
    if (v->is_color()) {
      *out = int32_t(direct_color(*v));
      return value_ok;
    }
    return value_incompatible_type;
  });
}

int32_t value_int_data_set(value_t* v, int32_t number, uint32_t type, uint32_t units) {
  return guarded([&]() -> int32_t {
    if (!v) return value_bad_parameter;
    switch (type) {
      case value::t_bool: *v = scalar_value(value::t_bool, units, number != 0); break;
      case value::t_int: *v = value::make_int(number, units); break;
      case value::t_length: *v = length_of(number, units); break;
      case value::t_array:
        // The host gives the size: a negative one or one past the limit makes nothing.
        if (number < 0 || number > max_host_array_items) return value_bad_parameter;
        *v = value::make_array(size_t(number));
        break;
      case value::t_map: *v = value::make_map(); break;
      case value::t_color: *v = value::make_color(uint32_t(number)); break;
      default: return value_incompatible_type;
    }
    return value_ok;
  });
}

int32_t value_int64_data(const value_t* v, int64_t* out) {
  if (!v || !out) return value_bad_parameter;
  if (!v->is_date() && !v->is_currency() && !v->is_asset()) return value_incompatible_type;
  *out = int64_t(v->payload());
  return value_ok;
}

int32_t value_int64_data_set(value_t* v, int64_t number, uint32_t type, uint32_t utc) {
  return guarded([&]() -> int32_t {
    if (!v) return value_bad_parameter;
    switch (type) {
      case value::t_date: *v = value::make_date(number, utc ? 0x10 : 0); break;
      case value::t_currency: *v = value::make_currency(number); break;
      case value::t_asset:
        // The number is the asset's address; the value takes a reference through the asset.
        if (number == 0) return value_bad_parameter;
        *v = value::make_asset(reinterpret_cast<vom_asset_t*>(uintptr_t(number)));
        break;
      default: return value_incompatible_type;
    }
    return value_ok;
  });
}

// ---- Floats

int32_t value_float_data(const value_t* v, double* out) {
  return guarded([&]() -> int32_t {
    if (!v || !out) return value_bad_parameter;
    switch (v->type()) {
      case value::t_int: *out = double(v->get_int()); return value_ok;
      case value::t_float: *out = v->get_double(); return value_ok;
      case value::t_length:
        *out = is_scaled_unit(v->units()) ? v->get_length_thousandths() / 1000.0 : 0.0;
        return value_ok;
      default: break;
    }
    if (v->is_function() && value::is_length_call(*v)) {
      *out = 0.0;  // an expression has no number before it is computed for an element
      return value_ok;
    }
    if (v->is_angle()) {
      *out = double(v->get_angle(0.0f));  // single precision, as the style values keep angles
      return value_ok;
    }
    if (v->is_duration()) {
      *out = double(float(v->get_double()));
      return value_ok;
    }
    return value_incompatible_type;
  });
}

int32_t value_float_data_set(value_t* v, double number, uint32_t type, uint32_t units) {
  return guarded([&]() -> int32_t {
    if (!v) return value_bad_parameter;
    switch (type) {
      case value::t_float: *v = scalar_value(value::t_float, units, std::bit_cast<uint64_t>(number)); break;
      case value::t_length: *v = length_of(number, units); break;
      case value::t_duration: *v = value::make_duration(number); break;
      case value::t_angle: *v = value::make_angle(number); break;
      default: return value_incompatible_type;
    }
    return value_ok;
  });
}

// ---- Bytes

int32_t value_binary_data(const value_t* v, const uint8_t** bytes, uint32_t* length) {
  return guarded([&]() -> int32_t {
    if (!v || !bytes || !length) return value_bad_parameter;
    switch (v->type()) {
      case value::t_bytes: {
        tool::bytes data = v->get_bytes();
        *bytes = data.length ? data.start : nullptr;
        *length = uint32_t(data.length);
        return value_ok;
      }
      case value::t_object: {
        void* native = nullptr;
        if (!v->get_object()->get_native_ptr(&native)) return value_incompatible_type;
        *bytes = static_cast<const uint8_t*>(native);
        *length = 8;
        return value_ok;
      }
      case value::t_resource:
        *bytes = reinterpret_cast<const uint8_t*>(v->get_resource());
        *length = 8;
        return value_ok;
      default:
        return value_incompatible_type;
    }
  });
}

int32_t value_binary_data_set(value_t* v, const uint8_t* bytes, uint32_t length, uint32_t type,
                               uint32_t units) {
  return guarded([&]() -> int32_t {
    if (!v || (!bytes && length)) return value_bad_parameter;
    if (type == value::t_bytes) {
      *v = value::make_bytes(tool::bytes(bytes, bytes ? length : 0), units);
      return value_ok;
    }
    if (type == value::t_object && v->is_object()) {
      // The object takes the bytes as its native data; objects without one refuse.
      void* data = const_cast<uint8_t*>(bytes);
      return v->get_object()->set_native_ptr(data) ? value_ok : value_incompatible_type;
    }
    return value_incompatible_type;
  });
}

// ---- Text

namespace {
std::atomic<size_t> text_limit{default_value_text_limit};

// Takes characters up to its room; the write that does not fit is cut there and refused, which
// stops the printer.
class bounded_text : public tool::stream_o<char16_t> {
 public:
  explicit bounded_text(size_t room) : room(room) {}
  bool write(const char16_t* items, size_t n) override {
    const size_t k = std::min(n, room);
    text.append(items, k);
    room -= k;
    cut = cut || k < n;
    return k == n;
  }
  tool::array<char16_t> text;
  size_t room;
  bool cut = false;
};
}  // namespace

size_t value_text_limit() { return text_limit.load(std::memory_order_relaxed); }
void set_value_text_limit(size_t chars) {
  text_limit.store(chars ? chars : default_value_text_limit, std::memory_order_relaxed);
}

int32_t value_to_string(value_t* v, uint32_t mode) {
  return guarded([&]() -> int32_t {
    if (!v) return value_bad_parameter;
    // Text of shared or repeatedly quoted values can double with each level: it is cut at the
    // limit and ends with the marker.
    bounded_text out(value_text_limit());
    switch (mode) {
      case 0:
        if (v->is_array() || v->is_map()) {
          tool::xjson::print(out, *v, tool::xjson::mode_json);
        } else {
          tool::wstring plain = v->to_string();
          out.write(plain.c_str(), plain.length());
        }
        break;
      case 1: tool::xjson::print(out, *v, tool::xjson::mode_json); break;
      case 2: tool::xjson::print(out, *v, tool::xjson::mode_json, true); break;
      case 3: tool::xjson::print(out, *v, tool::xjson::mode_script); break;
      default: break;  // unknown modes give the empty text
    }
    if (out.cut) out.text.append(cut_text_marker.data(), cut_text_marker.size());
    *v = value(tool::wstring(out.text.head(), out.text.size()));
    return value_ok;
  });
}

int32_t value_from_string(value_t* v, const char16_t* chars, uint32_t length, uint32_t mode) {
  return guarded([&]() -> int32_t {
    if (!v || (!chars && length)) return value_bad_parameter;
    tool::wchars text(chars, chars ? length : 0);
    if (mode == 0) {
      *v = value::parse_auto(text);
      return value_ok;
    }
    if (mode > 3) return int32_t(length);  // unknown modes answer the text's length and change nothing
    // A reader's error is reported: the value becomes the message as an error string (units 1).
    tool::wstring message;
    bool failed = false;
    value parsed = tool::xjson::parse(text, mode == 2, [&](tool::wchars m) {
      failed = true;
      message = tool::wstring(m);
    });
    if (failed) {
      *v = value(message, 1);
      return value_incompatible_type;
    }
    *v = std::move(parsed);
    return value_ok;
  });
}

}  // namespace api
