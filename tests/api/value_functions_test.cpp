// The value family as a host sees it: result codes, the scaled units both ways, the float getter's
// order, items by index (negative and huge indexes included), keyed items, enumeration, the text
// modes, and the counts the engine refuses.
#include "api/value_functions.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tool/function_value.h"
#include "tool/object_proxy.h"

namespace {

using tool::value;

value array_of(std::initializer_list<value> items) {
  value a = value::make_array();
  for (const value& v : items) a.push(v);
  return a;
}

value map_of(std::initializer_list<std::pair<const char16_t*, value>> pairs) {
  value m = value::make_map();
  for (const auto& [k, v] : pairs) m.set_item(value(k), v);
  return m;
}

std::u16string text_of(const value& v) {
  tool::wchars c = v.get_chars();
  return std::u16string(c.start, c.length);
}

TEST(ValueFunctions, CompareAnswersMinusOneForEqualAndZeroAcrossTypes) {
  value a(u"same"), b(u"same"), one(1), one_f(1.0);
  EXPECT_EQ(api::value_compare(&a, &b), -1);
  EXPECT_EQ(api::value_compare(&one, &one_f), 0);
  EXPECT_EQ(api::value_compare(&a, nullptr), 1);
}

TEST(ValueFunctions, InitZeroesWithoutReleasingAndClearReleases) {
  value s(u"held");
  value copy = s;
  EXPECT_EQ(api::value_clear(&copy), 0);
  EXPECT_TRUE(copy.is_undefined());
  EXPECT_EQ(text_of(s), u"held");  // the other holder keeps its string
  EXPECT_EQ(api::value_init(nullptr), 1);
}

TEST(ValueFunctions, IntGetterTakesBoolIntAndColourOnly) {
  value f(2.5), b(true), c = value::make_color(0x80102030);
  int32_t out = 7;
  EXPECT_EQ(api::value_int_data(&f, &out), 2);
  EXPECT_EQ(out, 7);
  EXPECT_EQ(api::value_int_data(&b, &out), 0);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(api::value_int_data(&c, &out), 0);
  EXPECT_EQ(uint32_t(out), 0x80102030u);  // 255 - alpha on top, red lowest
}

// A colour call resolves to its direct form as a colour value does.
TEST(ValueFunctions, IntGetterResolvesColourCalls) {
  value hsl = value::make_function(tool::wchars(u"hsl"));
  hsl.get_map()->append(value(), value(120));
  hsl.get_map()->append(value(), value::make_length(100000, 3));
  hsl.get_map()->append(value(), value::make_length(50000, 3));
  int32_t out = 0;
  ASSERT_EQ(api::value_int_data(&hsl, &out), 0);
  EXPECT_EQ(uint32_t(out), 0x0000FF00u);  // opaque green: 255 - alpha = 0 on top
  value other = value::make_function(tool::wchars(u"calc"));
  EXPECT_EQ(api::value_int_data(&other, &out), 2);
}

// Each unit both ways: setters keep number x 1000 for the scaled units and 0 for the others, and
// the getter gives the number back only for scaled units.
TEST(ValueFunctions, ScaledUnitMaskBothWays) {
  const uint32_t scaled[] = {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 23};
  for (uint32_t unit = 0; unit < 32; ++unit) {
    bool is_scaled = std::find(std::begin(scaled), std::end(scaled), unit) != std::end(scaled);
    value v;
    ASSERT_EQ(api::value_int_data_set(&v, 5, value::t_length, unit), 0);
    EXPECT_EQ(v.units(), unit);
    EXPECT_EQ(v.get_length_thousandths(), is_scaled ? 5000 : 0) << "unit " << unit;
    ASSERT_EQ(api::value_float_data_set(&v, 2.5, value::t_length, unit), 0);
    EXPECT_EQ(v.get_length_thousandths(), is_scaled ? 2500 : 0) << "unit " << unit;
    value stored = value::make_length(2500, unit);
    double back = -1;
    ASSERT_EQ(api::value_float_data(&stored, &back), 0);
    EXPECT_EQ(back, is_scaled ? 2.5 : 0.0) << "unit " << unit;
  }
}

TEST(ValueFunctions, FloatGetterOrder) {
  double out = -1;
  value i(3);
  EXPECT_EQ(api::value_float_data(&i, &out), 0);
  EXPECT_EQ(out, 3.0);
  value d = value::make_duration(0.1);
  EXPECT_EQ(api::value_float_data(&d, &out), 0);
  EXPECT_EQ(out, double(0.1f));
  EXPECT_NE(out, 0.1);
  value a = value::make_angle(0.3);
  EXPECT_EQ(api::value_float_data(&a, &out), 0);
  EXPECT_EQ(out, double(0.3f));
  value expr = value::make_function(tool::wchars(u"length"));
  expr.get_map()->append(value(), value(u"1em + 2px"));
  out = -1;
  EXPECT_EQ(api::value_float_data(&expr, &out), 0);
  EXPECT_EQ(out, 0.0);
  value s(u"1.5");
  EXPECT_EQ(api::value_float_data(&s, &out), 2);
}

TEST(ValueFunctions, IntSetterPerType) {
  value v;
  EXPECT_EQ(api::value_int_data_set(&v, 9, value::t_bool, 4), 0);
  EXPECT_TRUE(v.is_bool());
  EXPECT_EQ(v.units(), 4u);
  EXPECT_EQ(v.payload(), 1u);
  EXPECT_EQ(api::value_int_data_set(&v, 3, value::t_array, 0), 0);
  EXPECT_EQ(v.size(), 3u);
  EXPECT_EQ(api::value_int_data_set(&v, 0, value::t_map, 0), 0);
  EXPECT_TRUE(v.is_map());
  EXPECT_EQ(api::value_int_data_set(&v, 0x00FF0000, value::t_color, 0), 0);
  EXPECT_EQ(v.get_color(), 0x00FF0000u);
  EXPECT_EQ(api::value_int_data_set(&v, 1, value::t_string, 0), 2);
  EXPECT_EQ(api::value_int_data_set(nullptr, 1, value::t_int, 0), 1);
}

// Arrays sized by the host: a negative size or one past 16,777,216 items is refused unchanged.
TEST(ValueFunctions, HostSizedArraysAreBounded) {
  value v(u"keep");
  EXPECT_EQ(api::value_int_data_set(&v, -1, value::t_array, 0), 1);
  EXPECT_EQ(api::value_int_data_set(&v, 16777217, value::t_array, 0), 1);
  value item(5);
  EXPECT_EQ(api::value_nth_element_value_set(&v, INT_MIN, &item), 1);
  EXPECT_EQ(api::value_nth_element_value_set(&v, 16777216, &item), 1);
  EXPECT_EQ(text_of(v), u"keep");
}

TEST(ValueFunctions, ItemWritingByIndex) {
  value item(u"x");
  struct row {
    value start;
    int32_t index;
    size_t size;
    size_t where;
  };
  const row rows[] = {
      {array_of({value(0), value(1), value(2)}), -2, 3, 2},       // negative: its absolute value
      {array_of({value(0), value(1), value(2)}), 10, 4, 3},       // past the end appends
      {array_of({value(0), value(1), value(2)}), INT_MIN, 4, 3},  // 2^31 in 64 bits: appends
      {value(), 3, 4, 3},                                         // other types: index + 1 items
  };
  for (const row& r : rows) {
    value v = r.start;
    ASSERT_EQ(api::value_nth_element_value_set(&v, r.index, &item), 0) << r.index;
    ASSERT_TRUE(v.is_array());
    EXPECT_EQ(v.size(), r.size) << r.index;
    EXPECT_EQ(text_of(v.get_item(r.where)), u"x") << r.index;
  }
  value m = map_of({{u"a", value(1)}});
  ASSERT_EQ(api::value_nth_element_value_set(&m, 0, &item), 0);
  ASSERT_EQ(api::value_nth_element_value_set(&m, 5, &item), 0);
  EXPECT_EQ(m.size(), 2u);
  EXPECT_TRUE(m.get_map()->params.key_at(1).is_undefined());
  EXPECT_EQ(text_of(m.get_item(value(u"a"))), u"x");
}

TEST(ValueFunctions, ItemReadingByIndexAndKey) {
  value a = array_of({value(10), value(20)});
  value out(7);
  EXPECT_EQ(api::value_nth_element_value(&a, -1, &out), 0);
  EXPECT_EQ(out.get_int(), 20);
  EXPECT_EQ(api::value_nth_element_value(&a, INT_MIN, &out), 0);
  EXPECT_TRUE(out.is_undefined());
  value s(u"no items");
  EXPECT_EQ(api::value_nth_element_value(&s, 0, &out), 2);

  value m = map_of({{u"a", value(1)}, {u"b", value(2)}});
  EXPECT_EQ(api::value_nth_element_key(&m, -1, &out), 0);
  EXPECT_EQ(text_of(out), u"b");
  EXPECT_EQ(api::value_nth_element_key(&m, 2, &out), 0);
  EXPECT_TRUE(out.is_undefined());
  EXPECT_EQ(api::value_nth_element_key(&a, 0, &out), 2);

  value key(u"b");
  EXPECT_EQ(api::value_get_value_of_key(&m, &key, &out), 0);
  EXPECT_EQ(out.get_int(), 2);
  value fn = value::make_function(tool::wchars(u"f"));
  value int_key(1);
  EXPECT_EQ(api::value_get_value_of_key(&fn, &int_key, &out), 2);
  EXPECT_EQ(api::value_get_value_of_key(&a, &key, &out), 2);
  // The out value may be the map itself.
  EXPECT_EQ(api::value_get_value_of_key(&m, &key, &m), 0);
  EXPECT_EQ(m.get_int(), 2);
}

TEST(ValueFunctions, KeyedItemsStoreRemoveAndCreateMaps) {
  value m = map_of({{u"a", value(1)}, {u"b", value(2)}, {u"c", value(3)}});
  value key(u"b"), undefined_item;
  EXPECT_EQ(api::value_set_value_to_key(&m, &key, &undefined_item), 0);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(text_of(m.get_map()->params.key_at(0)), u"a");  // the others keep their order
  EXPECT_EQ(text_of(m.get_map()->params.key_at(1)), u"c");
  value a(u"a");
  EXPECT_EQ(api::value_set_value_to_key(&m, &a, nullptr), 0);
  EXPECT_EQ(m.size(), 1u);

  value fn = value::make_function(tool::wchars(u"f")), one(1);
  EXPECT_EQ(api::value_set_value_to_key(&fn, &one, &one), 2);
  value n(42), item(u"v");
  EXPECT_EQ(api::value_set_value_to_key(&n, &a, &item), 0);
  ASSERT_TRUE(n.is_map());
  EXPECT_EQ(text_of(n.get_item(a)), u"v");
}

struct walk_log {
  std::vector<std::pair<value, value>> seen;
  int stop_after = 1000;
};
int32_t record(void* param, const VALUE* key, const VALUE* item) {
  auto* log = static_cast<walk_log*>(param);
  log->seen.emplace_back(*reinterpret_cast<const value*>(key), *reinterpret_cast<const value*>(item));
  return int32_t(log->seen.size()) < log->stop_after;
}

TEST(ValueFunctions, EnumerationWalksInOrderAndStopsAtZero) {
  walk_log log;
  value n(1);
  EXPECT_EQ(api::value_enum_elements(&n, record, &log), 2);
  EXPECT_TRUE(log.seen.empty());
  value a = array_of({value(1), value(2), value(3)});
  log.stop_after = 2;
  EXPECT_EQ(api::value_enum_elements(&a, record, &log), 0);
  ASSERT_EQ(log.seen.size(), 2u);
  EXPECT_TRUE(log.seen[0].first.is_undefined());
  EXPECT_EQ(log.seen[1].second.get_int(), 2);
  log = {};
  value m = map_of({{u"x", value(1)}, {u"y", value(2)}});
  EXPECT_EQ(api::value_enum_elements(&m, record, &log), 0);
  ASSERT_EQ(log.seen.size(), 2u);
  EXPECT_EQ(text_of(log.seen[1].first), u"y");
  EXPECT_EQ(api::value_enum_elements(&m, nullptr, &log), 1);
}

TEST(ValueFunctions, ToTextModes) {
  value m = map_of({{u"a", value(1)}, {u"b", array_of({value(2), value(u"t")})}});
  // JSON text (mode 1) and the map's body (mode 2) read back by the matching reader mode.
  for (uint32_t mode : {1u, 2u}) {
    value v = m;
    ASSERT_EQ(api::value_to_string(&v, mode), 0);
    ASSERT_TRUE(v.is_string());
    EXPECT_EQ(v.units(), 0u);
    std::u16string text = text_of(v);
    EXPECT_EQ(text.find(u'{') != std::u16string::npos, mode == 1) << mode;
    value back;
    ASSERT_EQ(api::value_from_string(&back, text.data(), uint32_t(text.size()), mode), 0);
    EXPECT_EQ(api::value_compare(&back, &m), -1) << mode;
  }
  value other = m;
  ASSERT_EQ(api::value_to_string(&other, 7), 0);
  EXPECT_TRUE(other.is_string());
  EXPECT_EQ(text_of(other), u"");
  value u;
  EXPECT_EQ(api::value_to_string(&u, 0), 0);
  EXPECT_EQ(text_of(u), u"");
  value cur = value::make_currency(12345000);  // 1234.5
  EXPECT_EQ(api::value_to_string(&cur, 3), 0);
  EXPECT_NE(text_of(cur).find(u'$'), std::u16string::npos);
}

TEST(ValueFunctions, TextThatDoublesWithEachQuotingIsCutWithTheMarker) {
  // Each JSON quoting of the last text escapes its backslashes and quotes: the length doubles.
  api::set_value_text_limit(4096);
  value v;
  for (int k = 0; k < 64; ++k) ASSERT_EQ(api::value_to_string(&v, k % 2 ? 1 : 3), 0);
  std::u16string text = text_of(v);
  EXPECT_EQ(text.size(), 4096 + api::cut_text_marker.size());
  EXPECT_TRUE(text.ends_with(api::cut_text_marker));
  // Text within the limit is whole and unmarked, a container's in mode 0 too.
  value m = map_of({{u"a", array_of({value(1), value(u"t")})}});
  ASSERT_EQ(api::value_to_string(&m, 0), 0);
  EXPECT_EQ(text_of(m).find(u"\u2026"), std::u16string::npos);
  EXPECT_NE(text_of(m).find(u"\"t\""), std::u16string::npos);
  api::set_value_text_limit(0);
  EXPECT_EQ(api::value_text_limit(), api::default_value_text_limit);
}

TEST(ValueFunctions, FromTextModes) {
  value v(u"keep");
  const char16_t twelve[] = u"12", yes[] = u"true", json[] = u"{a:1, b:[2,3]}", body[] = u"a:1, b:2";
  EXPECT_EQ(api::value_from_string(&v, twelve, 2, 9), 2);  // unknown mode: the length
  EXPECT_EQ(text_of(v), u"keep");
  EXPECT_EQ(api::value_from_string(&v, twelve, 2, 0), 0);
  EXPECT_TRUE(v.is_int());
  EXPECT_EQ(v.get_int(), 12);
  EXPECT_EQ(api::value_from_string(&v, yes, 4, 0), 0);
  EXPECT_TRUE(v.is_bool());
  EXPECT_EQ(api::value_from_string(&v, json, 14, 1), 0);
  EXPECT_EQ(v.get_item(value(u"b")).size(), 2u);
  EXPECT_EQ(api::value_from_string(&v, body, 8, 2), 0);
  EXPECT_EQ(v.get_item(value(u"b")).get_int(), 2);
}

TEST(ValueFunctions, ReaderErrorsAndNullTextAreReported) {
  value v(u"keep");
  const char16_t broken[] = u"{a:";
  EXPECT_EQ(api::value_from_string(&v, broken, 3, 1), 2);
  EXPECT_TRUE(v.is_string());
  EXPECT_EQ(v.units(), 1u);  // the reader's message as an error string
  EXPECT_NE(text_of(v).find(u"JSON"), std::u16string::npos);
  value w(u"keep");
  EXPECT_EQ(api::value_from_string(&w, nullptr, 5, 1), 1);
  EXPECT_EQ(api::value_binary_data_set(&w, nullptr, 5, value::t_bytes, 0), 1);
  EXPECT_EQ(text_of(w), u"keep");
  EXPECT_EQ(api::value_from_string(&w, nullptr, 0, 0), 0);
  EXPECT_TRUE(w.is_undefined());
}

TEST(ValueFunctions, BytesAndStrings) {
  const uint8_t data[] = {1, 2, 3};
  value v;
  ASSERT_EQ(api::value_binary_data_set(&v, data, 3, value::t_bytes, 5), 0);
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(api::value_binary_data(&v, &bytes, &length), 0);
  ASSERT_EQ(length, 3u);
  EXPECT_NE(bytes, data);  // a copy
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(v.units(), 5u);
  value s;
  const char16_t text[] = u"abcdef";
  ASSERT_EQ(api::value_string_data_set(&s, text, 3, 3), 0);
  const char16_t* chars = nullptr;
  ASSERT_EQ(api::value_string_data(&s, &chars, &length), 0);
  EXPECT_EQ(std::u16string(chars), u"abc");  // NUL-terminated
  value empty(u"");
  chars = nullptr;
  ASSERT_EQ(api::value_string_data(&empty, &chars, &length), 0);
  ASSERT_NE(chars, nullptr);  // an empty text is still a text
  EXPECT_EQ(chars[0], 0);
  EXPECT_EQ(s.units(), 3u);
  value fn = value::make_function(tool::wchars(u"rgb"));
  ASSERT_EQ(api::value_string_data(&fn, &chars, &length), 0);
  EXPECT_EQ(std::u16string(chars, length), u"rgb");
  EXPECT_EQ(api::value_binary_data(&s, &bytes, &length), 2);
}

TEST(ValueFunctions, Int64AndFloatSetters) {
  value v;
  ASSERT_EQ(api::value_int64_data_set(&v, 1234, value::t_date, 1), 0u);
  EXPECT_EQ(v.units(), 0x10u);
  int64_t out = 0;
  ASSERT_EQ(api::value_int64_data(&v, &out), 0u);
  EXPECT_EQ(out, 1234);
  EXPECT_EQ(api::value_int64_data_set(&v, 0, value::t_asset, 0), 1u);
  value i(1);
  EXPECT_EQ(api::value_int64_data(&i, &out), 2u);
  ASSERT_EQ(api::value_float_data_set(&v, 1.5, value::t_float, 9), 0);
  EXPECT_EQ(v.get_double(), 1.5);
  EXPECT_EQ(v.units(), 9u);
  ASSERT_EQ(api::value_float_data_set(&v, 2.0, value::t_duration, 9), 0);
  EXPECT_TRUE(v.is_duration());
  EXPECT_EQ(v.units(), 0u);
  EXPECT_EQ(api::value_float_data_set(&v, 2.0, value::t_int, 0), 2);
}

// An object standing for a callable and a native data holder.
class probe_object : public tool::object_proxy {
 public:
  int calls = 0;
  void* native = nullptr;
  void invoke(value& out, const value& self, int argc, const value* argv) override {
    ++calls;
    out = value(int32_t(argc) * 100 + self.get_int() + (argc ? argv[0].get_int() : 0));
  }
  bool get_native_ptr(void** out) override {
    *out = native;
    return native != nullptr;
  }
  bool set_native_ptr(void* p) override {
    native = p;
    return true;
  }
};

// An object that stands for plain data.
class plain_object : public tool::object_proxy {
 public:
  bool isolate(value& out) override {
    out = array_of({value(1), value(u"two")});
    return true;
  }
};

TEST(ValueFunctions, IsolateReplacesObjectsInsideContainers) {
  value outer = array_of({value::make_object(new plain_object), value(3)});
  value held = outer;
  ASSERT_EQ(api::value_isolate(&outer), 0);
  value inner = outer.get_item(size_t(0));
  ASSERT_TRUE(inner.is_array());
  EXPECT_EQ(text_of(inner.get_item(size_t(1))), u"two");
  EXPECT_TRUE(held.get_item(size_t(0)).is_array());  // arrays change in place, for every holder
  EXPECT_EQ(api::value_isolate(nullptr), 1);
}

// A script array stand-in: items by index, no keyed properties (set_prop refuses).
class array_object : public tool::object_proxy {
 public:
  std::vector<int> items{5, 6};
  uint32_t last_set = 0;
  int size() override { return int(items.size()); }
  value get_item(uint32_t i) override { return i < items.size() ? value(items[i]) : value(); }
  bool set_item(uint32_t i, const value& v) override {
    last_set = i;
    if (i >= items.size()) items.resize(i + 1);
    items[i] = v.get_int();
    return true;
  }
};

TEST(ValueFunctions, ObjectItemsGoThroughTheirObject) {
  auto* object = new array_object;
  value v = value::make_object(object), out, item(9), key(u"k");
  int32_t n = 0;
  ASSERT_EQ(api::value_elements_count(&v, &n), 0);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(api::value_nth_element_value(&v, -1, &out), 0);
  EXPECT_EQ(out.get_int(), 6);
  ASSERT_EQ(api::value_nth_element_value_set(&v, 3, &item), 0);
  EXPECT_EQ(object->items.size(), 4u);
  // The object would grow to index + 1 items: past the bound it is not asked.
  EXPECT_EQ(api::value_nth_element_value_set(&v, 20000000, &item), 1);
  EXPECT_EQ(object->last_set, 3u);
  EXPECT_EQ(api::value_set_value_to_key(&v, &key, &item), 2);  // it keeps no keyed items
  EXPECT_TRUE(v.is_object());
}

TEST(ValueFunctions, InvokeCallsObjectsAndRefusesOthers) {
  auto* object = new probe_object;
  value fn = value::make_object(object);
  value self(5), args[] = {value(7)}, out;
  ASSERT_EQ(api::value_invoke(&fn, &self, 1, args, &out), 0);
  EXPECT_EQ(out.get_int(), 112);
  EXPECT_EQ(api::value_invoke(&fn, &self, 1, nullptr, &out), 1);
  value s(u"not callable");
  EXPECT_EQ(api::value_invoke(&s, &self, 0, nullptr, &out), 2);
  EXPECT_EQ(object->calls, 1);

  uint8_t native[8] = {};
  ASSERT_EQ(api::value_binary_data_set(&fn, native, 8, value::t_object, 0), 0);
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(api::value_binary_data(&fn, &bytes, &length), 0);
  EXPECT_EQ(bytes, native);
  EXPECT_EQ(length, 8u);
}

}  // namespace

namespace {

struct functor_log {
  int calls = 0, releases = 0;
  uint32_t argc = 99;
};
void log_invoke(void* p, uint32_t argc, const VALUE* host_argv, VALUE* host_result) {
  auto* log = static_cast<functor_log*>(p);
  const value* argv = reinterpret_cast<const value*>(host_argv);
  ++log->calls;
  log->argc = argc;
  *reinterpret_cast<value*>(host_result) = value(argc ? argv[argc - 1].get_int() + 1 : -1);
}
void log_release(void* p) { ++static_cast<functor_log*>(p)->releases; }

TEST(ValueFunctions, NativeFunctorsAreCalledWithoutThisAndReleasedOnce) {
  functor_log log;
  value fn(u"replaced");
  ASSERT_EQ(api::value_native_functor_set(&fn, log_invoke, log_release, &log), 0);
  EXPECT_EQ(fn.type(), uint32_t(value::t_resource));
  EXPECT_EQ(fn.units(), 0u);
  value plain(3);
  EXPECT_EQ(api::value_is_native_functor(&fn), 1u);
  EXPECT_EQ(api::value_is_native_functor(&plain), 0u);
  EXPECT_EQ(api::value_is_native_functor(nullptr), 0u);

  value copy = fn, self(100), args[] = {value(1), value(41)}, out;
  ASSERT_EQ(api::value_invoke(&copy, &self, 2, args, &out), 0);
  EXPECT_EQ(out.get_int(), 42);  // the last argument + 1: `this` is not among them
  EXPECT_EQ(log.argc, 2u);
  // The result may land in the function value itself.
  ASSERT_EQ(api::value_invoke(&copy, &self, 0, nullptr, &copy), 0);
  EXPECT_EQ(copy.get_int(), -1);
  EXPECT_EQ(log.releases, 0);
  fn.clear();
  EXPECT_EQ(log.releases, 1);
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(api::value_native_functor_set(&plain, nullptr, log_release, &log), 1);
  EXPECT_EQ(plain.get_int(), 3);
}

}  // namespace
