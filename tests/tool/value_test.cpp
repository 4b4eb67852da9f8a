// tool::value: layout, equality and hash rules, payload reference counting (secure strings
// included), conversions, item access and isolation of object payloads.
#include "tool/value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "tool/array_value.h"
#include "tool/asset.h"
#include "tool/function_value.h"
#include "tool/heap.h"
#include "tool/key_hash.h"
#include "tool/object_proxy.h"
#include "tool/units.h"

namespace {

using tool::value;

value map_of(std::initializer_list<std::pair<const char16_t*, value>> pairs, uint32_t units = 0) {
  value m = value::make_map(nullptr, units);
  for (const auto& [k, v] : pairs) m.set_item(value(k), v);
  return m;
}

value call(const char16_t* name, std::initializer_list<std::pair<value, value>> args) {
  value f = value::make_function(tool::wchars(name));
  for (const auto& [k, v] : args) f.get_map()->params[k] = v;
  return f;
}

value array_of(std::initializer_list<value> items) {
  value a = value::make_array();
  for (const value& v : items) a.push(v);
  return a;
}

TEST(Value, LayoutIsASixteenByteRecord) {
  static_assert(sizeof(value) == 16);
  value v;
  unsigned char zero[16] = {};
  EXPECT_EQ(std::memcmp(&v, zero, 16), 0);  // all zero is undefined
  value i = value::make_int(-2, 9);
  EXPECT_EQ(i.type(), value::t_int);
  EXPECT_EQ(i.units(), 9u);
  EXPECT_EQ(i.payload(), 0xFFFFFFFEu);  // the low half holds the number
}

TEST(ValueEquality, Rules) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  tool::array<tool::byte> block{1, 2, 3};
  value nan_value(nan);
  value shared_bytes = value::make_bytes(block);
  struct {
    const char* what;
    value a, b;
    bool equal;
  } cases[] = {
      {"int 1 and float 1.0", value(1), value(1.0), false},
      {"int and int", value(1), value(1), true},
      {"ints with other units", value::make_int(1, 0), value::make_int(1, 5), false},
      {"NaN and itself", nan_value, nan_value, true},
      {"NaN and NaN", value(nan), value(nan), true},
      {"0.0 and -0.0", value(0.0), value(-0.0), false},
      {"strings in two blocks", value(u"abc"), value(u"abc"), true},
      {"strings differ", value(u"abc"), value(u"abd"), false},
      {"string and longer string", value(u"ab"), value(u"abc"), false},
      {"symbol and string", value::symbol("width"), value(u"width"), true},
      {"url and plain string", value(u"a", value::string_url), value(u"a"), true},
      {"string and int", value(u"1"), value(1), false},
      {"null and undefined", value::make_null(), value(), false},
      {"arrays built apart", array_of({1, 2}), array_of({1, 2}), true},
      {"arrays in other order", array_of({1, 2}), array_of({2, 1}), false},
      {"arrays of other sizes", array_of({1}), array_of({1, 2}), false},
      {"maps in other order", map_of({{u"a", 1}, {u"b", 2}}), map_of({{u"b", 2}, {u"a", 1}}), true},
      {"maps int and float", map_of({{u"a", 1}}), map_of({{u"a", 1.0}}), false},
      {"maps of one unit", map_of({}, 1), map_of({}, 1), true},
      {"maps of other units", map_of({}, 1), map_of({}, 2), false},  // their hashes differ
      {"functions in other order", call(u"f", {{value(u"x"), 1}, {value(u"y"), value(u"a")}}),
       call(u"f", {{value(u"y"), value(u"a")}, {value(u"x"), 1}}), true},
      {"functions of other names", call(u"f", {}), call(u"g", {}), false},
      {"function and map", call(u"", {}), map_of({}), false},
      {"bytes in two blocks", value::make_bytes(tool::bytes(block.as_slice())),
       value::make_bytes(tool::bytes(block.as_slice())), false},
      {"bytes in one block", shared_bytes, value::make_bytes(block), true},
      {"lengths", value::make_length(2500, tool::unit_em), value::make_length(2500, tool::unit_em), true},
      {"lengths in other units", value::make_length(2500, tool::unit_em),
       value::make_length(2500, tool::unit_px), false},
      {"dates", value::make_date(100, 1), value::make_date(101, 1), false},
      {"enums", value::make_enum(3), value::make_enum(3), true},
      {"other enums", value::make_enum(3), value::make_enum(4), false},
      {"angles shown differently", value::make_angle(1, tool::angle_deg), value::make_angle(1, tool::angle_rad), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value::equal(c.a, c.b), c.equal) << c.what;
    EXPECT_EQ(value::equal(c.b, c.a), c.equal) << c.what << " (reversed)";
    if (c.equal) {
      EXPECT_EQ(c.a.hash(), c.b.hash()) << c.what;
    }
  }
}

TEST(ValueHash, Formulas) {
  double one_tenth = 0.1;
  uint64_t bits;
  std::memcpy(&bits, &one_tenth, 8);
  struct {
    const char* what;
    value v;
    uint32_t hash;
  } cases[] = {
      {"undefined", value(), 0},
      {"null", value::make_null(), 1},
      {"true", value(true), 3},
      {"int", value::make_int(5, 7), 3 + 5 + 1 + 7},
      {"negative int", value::make_int(-1), 3 + 0xFFFFFFFFu + 1},
      {"length", value::make_length(2500, tool::unit_em), 8 + 2500 + 1 + 1},
      {"float 0.1", value(0.1), 4 + uint32_t(bits)},
      {"angle", value::make_angle(0.1, 2), 18 + uint32_t(bits) + 2},
      {"string", value(u"width"), tool::elf_hash(tool::wchars(u"width"))},
      {"map", map_of({{u"a", 1}}, 3), 13},
      {"empty map", map_of({}), 10},
      {"colour", value::make_color(0x12345678), 19 + 0x12345678},
      {"enum", value::make_enum(9), 0},
      {"date", value::make_date(12345, 0x11), 6 + 0x11},
      {"currency", value::make_currency(70000), 7},
      {"array [1]", array_of({1}), (1u >> 2) + (1u << 6) + (3 + 1 + 1) + 0x9E3779B9u},
      {"empty array", value::make_array(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.v.hash(), c.hash) << c.what;

  value f = call(u"f", {{value(u"x"), 1}});
  uint32_t k = value(u"x").hash() + 0x9E378201u;
  uint32_t h = 1 + value(1).hash() + (k << 6) + (k >> 2) + 0x3C6EF372u;
  EXPECT_EQ(f.hash(), tool::elf_hash(tool::wchars(u"f")) ^ (h << 1 | h >> 31));
}

// A counted object that records its destruction.
struct probe : tool::resource {
  bool* destroyed;
  explicit probe(bool* d) : destroyed(d) {}
  ~probe() override { *destroyed = true; }
};

TEST(ValueReferences, CopyTakesAndClearReleases) {
  bool destroyed = false;
  auto* p = new probe(&destroyed);
  {
    value a = value::make_resource(p);
    EXPECT_EQ(p->ref_count(), 1);
    value b(a);
    value c;
    c = b;
    EXPECT_EQ(p->ref_count(), 3);
    c = c;  // onto itself: nothing changes
    EXPECT_EQ(p->ref_count(), 3);
    b.clear();
    EXPECT_TRUE(b.is_undefined());
    EXPECT_EQ(b.units(), 0u);
    EXPECT_EQ(b.payload(), 0u);
    EXPECT_EQ(p->ref_count(), 2);
    value moved(std::move(c));
    EXPECT_EQ(p->ref_count(), 2);
    EXPECT_TRUE(c.is_undefined());
  }
  EXPECT_TRUE(destroyed);
}

TEST(ValueReferences, StringAndByteBlocksAreShared) {
  tool::wstring s(u"text");
  value a(s);
  EXPECT_EQ(a.payload(), uint64_t(reinterpret_cast<uintptr_t>(s.get_block())));
  EXPECT_EQ(s.get_block()->refs.load(), 2);
  {
    value b = a;
    EXPECT_EQ(s.get_block()->refs.load(), 3);
  }
  a = value(7);
  EXPECT_EQ(s.get_block()->refs.load(), 1);

  tool::array<tool::byte> bytes{9, 8};
  value x = value::make_bytes(bytes);
  EXPECT_EQ(bytes.holders(), 2);
  value y = x;
  EXPECT_EQ(bytes.holders(), 3);
  EXPECT_EQ(y.get_bytes().length, 2u);
  EXPECT_EQ(y.get_bytes()[1], 8);
  x.clear();
  y.clear();
  EXPECT_EQ(bytes.holders(), 1);
  value none = value::make_bytes(tool::array<tool::byte>());
  EXPECT_TRUE(none.is_bytes());  // the null block: no bytes
  EXPECT_EQ(none.payload(), 0u);
  value none_copy = none;
  EXPECT_TRUE(none_copy.get_bytes().empty());
}

TEST(ValueReferences, AssigningAContainedValueKeepsItAlive) {
  value outer = array_of({array_of({value(u"deep")})});
  value inner = outer.get_item(size_t(0));
  outer = outer.get_array()->items[0];  // the source lives in the payload being released
  EXPECT_EQ(outer.get_item(size_t(0)).get_chars(), tool::wchars(u"deep"));
  EXPECT_TRUE(value::equal(outer, inner));
}

struct counted_asset : Velkin::om::asset<counted_asset> {
  bool* destroyed;
  explicit counted_asset(bool* d) : destroyed(d) {}
  ~counted_asset() override { *destroyed = true; }
};

TEST(ValueReferences, AssetsCountThroughTheirRecord) {
  bool destroyed = false;
  auto* a = new counted_asset(&destroyed);
  {
    value v = value::make_asset(a);
    value w = v;
    EXPECT_EQ(w.get_asset(), static_cast<vom_asset_t*>(a));
  }
  EXPECT_TRUE(destroyed);
}

// Keeps a copy of each freed string block's characters, taken before it is freed.
struct freed_blocks {
  static inline std::vector<std::vector<unsigned char>> seen;
  tool::heap::hooks old;
  freed_blocks() {
    seen.clear();
    old = tool::heap::set_hooks({[](size_t n) { return std::malloc(n); },
                                 [](void* p, size_t n) {
                                   auto* c = static_cast<unsigned char*>(p);
                                   seen.emplace_back(c + sizeof(tool::wstring::block), c + n);
                                   std::free(p);
                                 }});
  }
  ~freed_blocks() { tool::heap::set_hooks(old); }
  static bool wiped(size_t i) {
    for (unsigned char c : seen.at(i))
      if (c) return false;
    return true;
  }
};

TEST(ValueReferences, SecureStringsAreWipedByTheLastHolder) {
  freed_blocks watch;
  {
    value secret(u"hunter2", value::string_secure);
    tool::wstring holder = secret.get_string();  // a plain string holder of the same block
    secret.clear();
    EXPECT_TRUE(freed_blocks::seen.empty());
  }
  ASSERT_EQ(freed_blocks::seen.size(), 1u);
  EXPECT_TRUE(freed_blocks::wiped(0));

  { value plain(u"visible"); }
  ASSERT_EQ(freed_blocks::seen.size(), 2u);
  EXPECT_FALSE(freed_blocks::wiped(1));
}

// Notes whether the block at `watched` was wiped when it was freed.
struct watched_block {
  static inline const void* watched = nullptr;
  static inline int freed = 0;
  static inline bool wiped = false;
  tool::heap::hooks old;
  watched_block() {
    freed = 0;
    old = tool::heap::set_hooks({[](size_t n) { return std::malloc(n); },
                                 [](void* p, size_t n) {
                                   if (p == watched) {
                                     ++freed;
                                     auto* c = static_cast<unsigned char*>(p);
                                     wiped = std::all_of(c + sizeof(tool::wstring::block), c + n,
                                                         [](unsigned char x) { return x == 0; });
                                   }
                                   std::free(p);
                                 }});
  }
  ~watched_block() { tool::heap::set_hooks(old); }
};

// Releasing a tree whose maps and arrays share strings (more of them than are gathered at once)
// drops every one of its references to each: a string also held outside ends with that holder as
// its only one, and a secure one held only by the tree is wiped and freed with it, once.
TEST(ValueReferences, ReleasingATreeDropsEveryReferenceToSharedStrings) {
  watched_block watch;
  std::vector<tool::wstring> outside;
  for (int k = 0; k < 300; ++k) {
    const char16_t key[] = {char16_t(u'a' + k % 26), char16_t(u'0' + k / 26), 0};
    outside.push_back(tool::wstring(key));
  }
  value secret(u"pin", value::string_secure);
  watched_block::watched = secret.get_string().get_block();
  {
    value tree = value::make_array();
    for (int m = 0; m < 30; ++m) {
      value map = value::make_map();
      for (int k = 0; k < 300; ++k) map.set_item(value(outside[size_t(k)]), value(m * 1000 + k));
      map.set_item(secret, array_of({secret, value(outside[0])}));
      tree.push(map);
    }
    secret.clear();
    EXPECT_EQ(outside[0].get_block()->refs.load(), 1 + 30 * 2);
    EXPECT_EQ(watched_block::freed, 0);
  }
  for (const tool::wstring& s : outside) EXPECT_EQ(s.get_block()->refs.load(), 1);
  EXPECT_EQ(watched_block::freed, 1);
  EXPECT_TRUE(watched_block::wiped);
}

// Releasing a tree frees what only the tree holds and leaves every part that has another holder
// as that holder sees it: a map and an array held outside, an item block shared with an array
// copy, a string, and objects (a sole one is destroyed, a shared one keeps its other reference).
TEST(ValueReferences, ReleasingATreeLeavesPartsHeldElsewhereIntact) {
  value shared_map = map_of({{u"k", value(u"kept")}, {u"n", array_of({value(u"deep"), value(1)})}});
  value shared_array = array_of({value(u"x"), map_of({{u"y", value(2.5)}})});
  value solo_array = array_of({value(u"first"), value(u"second")});
  tool::array<value> items_copy = solo_array.get_array()->items;  // a second holder of the block
  tool::wstring text(u"outside");
  bool sole_gone = false, shared_gone = false;
  auto* shared = new probe(&shared_gone);
  value shared_holder = value::make_resource(shared);
  {
    value tree = array_of({});
    for (int i = 0; i < 3; ++i)
      tree.push(map_of({{u"map", shared_map},
                        {u"list", array_of({shared_array, value(text), value::make_null()})},
                        {u"res", shared_holder},
                        {u"n", value(i)}}));
    tree.push(map_of({{u"solo", solo_array}, {u"probe", value::make_resource(new probe(&sole_gone))}}));
    solo_array.clear();
    EXPECT_EQ(shared->ref_count(), 4);
  }
  EXPECT_TRUE(sole_gone);
  EXPECT_FALSE(shared_gone);
  EXPECT_EQ(shared->ref_count(), 1);
  EXPECT_EQ(text.get_block()->refs.load(), 1);
  EXPECT_EQ(shared_map.get_item(value(u"k")).get_chars(), tool::wchars(u"kept"));
  EXPECT_EQ(shared_map.get_item(value(u"n")).get_item(size_t(0)).get_chars(), tool::wchars(u"deep"));
  EXPECT_EQ(shared_map.get_map()->ref_count(), 1);
  EXPECT_EQ(shared_array.get_item(size_t(1)).get_item(value(u"y")).get_double(), 2.5);
  EXPECT_EQ(shared_array.get_array()->ref_count(), 1);
  ASSERT_EQ(items_copy.size(), 2u);
  EXPECT_EQ(items_copy[1].get_chars(), tool::wchars(u"second"));
  EXPECT_EQ(items_copy.holders(), 1);
}

TEST(ValueConversions, BoolIntDouble) {
  value rem = value::make_length(2500, tool::unit_rem);
  value em = value::make_length(2500, tool::unit_em);
  struct {
    const char* what;
    value v;
    bool b;
    int32_t i;
    double d;
  } cases[] = {
      // defaults below are true, -7 and -7.5
      {"undefined", value(), true, -7, -7.5},
      {"null", value::make_null(), true, -7, -7.5},
      {"bool", value(true), true, 1, 1},
      {"int", value(-3), true, -3, -3},
      {"int 0", value(0), false, 0, 0},
      {"float 0.5", value(0.5), false, 0, 0.5},
      {"float -2.7", value(-2.7), true, -2, -2.7},
      {"float huge", value(1e20), true, INT32_MAX, 1e20},
      {"float NaN", value(std::nan("")), true, 0, std::nan("")},
      {"string false", value(u"false"), false, 0, 0},
      {"string empty", value(u""), false, 0, 0},
      {"string 0", value(u"0"), true, 0, 0},
      {"string hex", value(u"0x1f px"), true, 31, 0},
      {"string number", value(u"2.5em"), true, 2, 2.5},
      {"string word", value(u"abc"), true, 0, 0},
      {"length em", em, true, 2, 2.5},
      {"length rem", rem, true, 0, 0},
      {"length zero", value::make_length(0, tool::unit_px), false, 0, 0},
      {"duration", value::make_duration(0.25, 1), false, -7, 0.25},
      {"angle", value::make_angle(3.5), true, -7, 3.5},
      {"colour", value::make_color(0x00FF00FF), true, 0x00FF00FF, -7.5},
      {"enum", value::make_enum(12), true, 12, -7.5},
      {"empty array", value::make_array(), false, -7, -7.5},
      {"array", value::make_array(1), true, -7, -7.5},
      {"empty map", map_of({}), false, -7, -7.5},
      {"map", map_of({{u"a", 1}}), true, -7, -7.5},
      {"date", value::make_date(5, 1), true, -7, -7.5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.get_bool(true), c.b) << c.what;
    EXPECT_EQ(c.v.get_int(-7), c.i) << c.what;
    if (std::isnan(c.d))
      EXPECT_TRUE(std::isnan(c.v.get_double(-7.5))) << c.what;
    else
      EXPECT_DOUBLE_EQ(c.v.get_double(-7.5), c.d) << c.what;
  }
}

TEST(ValueKinds, NumbersLengthsColours) {
  EXPECT_TRUE(value(1).is_number());
  EXPECT_TRUE(value::make_currency(1).is_number());
  EXPECT_FALSE(value::make_length(1, tool::unit_px).is_number());
  // Two arguments under distinct keys: the name, then the fallback.
  auto var = [](value name, value fallback) { return call(u"var", {{value(0), name}, {value(1), fallback}}); };
  value var_length = var(value(u"--gap"), value::make_length(1, 7));
  value var_var = var(value(u"--x"), var_length);
  value var_int = var(value(u"--gap"), 3);
  value var_unnamed = var(1, value::make_length(1, 7));
  EXPECT_TRUE(value::make_length(1, tool::unit_px).is_length());
  EXPECT_TRUE(call(u"length", {}).is_length());
  EXPECT_TRUE(var_length.is_length());
  EXPECT_TRUE(var_var.is_length());
  EXPECT_FALSE(var_int.is_length());
  EXPECT_FALSE(var_unnamed.is_length());
  EXPECT_FALSE(call(u"Length", {}).is_length());
  EXPECT_TRUE(value::make_color(0).is_color());
  EXPECT_TRUE(call(u"tint", {{value(), 1}}).is_color());
  EXPECT_TRUE(var(value(u"--c"), value::make_color(5)).is_color());
  EXPECT_TRUE(var(value(u"--c"), call(u"morph", {})).is_color());
  EXPECT_FALSE(var(value(u"--c"), 5).is_color());
  EXPECT_FALSE(call(u"var", {{value(0), value::make_color(5)}}).is_color());
  EXPECT_FALSE(map_of({}).is_color());
}

TEST(ValueKinds, RangesHoldFromHighAndToLow) {
  value r = value::make_range(-2, 2147483647);
  EXPECT_TRUE(r.is_range());
  EXPECT_EQ(r.range_from(), -2);
  EXPECT_EQ(r.range_to(), 2147483647);
  EXPECT_EQ(r.payload(), 0xFFFFFFFE7FFFFFFFull);
  EXPECT_EQ(value(r), r);
  EXPECT_NE(value::make_range(2, -2), r);
  EXPECT_NE(value::make_range(1, 2).hash(), value::make_range(2, 1).hash());
  EXPECT_EQ(value(5).range_from(), 0);
}

TEST(ValueItems, MapsAndArraysAreSharedAndWrittenInPlace) {
  value m = map_of({{u"width", 10}});
  EXPECT_EQ(m.get_item("width").get_int(), 10);  // a symbol key finds a string key
  EXPECT_TRUE(m.get_item(value(u"height")).is_undefined());
  value copy = m;
  copy.set_item(value(u"height"), 20);
  EXPECT_EQ(m.get_item(value(u"height")).get_int(), 20);  // seen through every copy
  EXPECT_EQ(m.size(), 2u);

  value v(5);
  v.set_item(value(u"k"), value(u"v"));
  EXPECT_TRUE(v.is_map());
  EXPECT_EQ(v.size(), 1u);

  value a(u"not an array");
  a.push(1);
  a.push(a.get_item(size_t(0)));  // an item of the array itself
  EXPECT_TRUE(a.is_array());
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(a.get_item(size_t(1)).get_int(), 1);
  EXPECT_TRUE(a.get_item(size_t(2)).is_undefined());
  EXPECT_TRUE(value(3).get_item(value(u"x")).is_undefined());

  // From the sixth pair on the dictionary uses buckets; symbol and string keys still meet.
  value big = value::make_map();
  for (int i = 0; i < 8; ++i) big.set_item(value(tool::wstring(tool::int_to_wchars(i).text())), i);
  EXPECT_EQ(big.get_item("6").get_int(), 6);
}

// An object standing for a plain value, or for none once it has been detached.
struct fake_object : tool::object_proxy {
  value plain;
  explicit fake_object(value v) : plain(v) {}
  value get_prop(const value& key) override { return plain.get_item(key); }
  bool equal(const object_proxy* other) const override {
    auto* o = dynamic_cast<const fake_object*>(other);
    return o && value::equal(o->plain, plain);
  }
  bool isolate(value& out) override {
    if (plain.is_undefined()) return false;
    out = plain;
    return true;
  }
};

TEST(ValueItems, ObjectsAnswerThroughTheirProxy) {
  value o = value::make_object(new fake_object(map_of({{u"a", 1}})));
  EXPECT_EQ(o.get_item("a").get_int(), 1);
  EXPECT_TRUE(value::equal(o, value::make_object(new fake_object(map_of({{u"a", 1}})))));
  EXPECT_FALSE(value::equal(o, value::make_object(new fake_object(map_of({{u"a", 2}})))));
}

TEST(ValueItems, IsolateReplacesObjectsRecursively) {
  value inner = value::make_object(new fake_object(value(u"plain")));
  value gone = value::make_object(new fake_object(value()));
  value doc = map_of({{u"list", array_of({inner, 2})}, {u"gone", gone}});
  doc.isolate();
  value list = doc.get_item("list");
  EXPECT_TRUE(list.get_item(size_t(0)).is_string());
  EXPECT_EQ(list.get_item(size_t(0)).get_chars(), tool::wchars(u"plain"));
  EXPECT_TRUE(doc.get_item("gone").is_undefined());
}

TEST(ValueItems, SelfContainingValuesStayBounded) {
  value a = value::make_array();
  a.push(a);  // the array now holds itself
  value b = value::make_array();
  b.push(b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_FALSE(value::equal(a, b));  // the comparison gives up at its depth bound
  EXPECT_TRUE(value::equal(a, a));
  a.isolate();
  value m = value::make_map();
  m.set_item(value(u"self"), m);
  m.hash();
  m.isolate();
  // Break the cycles so that the objects are freed.
  a.get_array()->items[0].clear();
  b.get_array()->items[0].clear();
  m.get_map()->params.clear();
}

}  // namespace
