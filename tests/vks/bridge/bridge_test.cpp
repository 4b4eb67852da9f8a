// The conversions between script values and engine values: a row per case in both directions,
// cycles in both directions and the depth limit, corrupted references, proxies of other
// machines and of machines that are gone, and native functors called from script.
#include <cmath>

#include "tests/vks/bridge/bridge_fixture.h"
#include "tool/array_value.h"
#include "tool/date_time.h"
#include "tool/function_value.h"
#include "tool/native_functor.h"
#include "tool/xjson.h"
#include "vks/bridge/object_proxy.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/value_printer.h"
#include "vks/runtime/vectors.h"
#include "vks/values/date_class.h"

namespace vks::testing {
namespace {

using tv = tool::value;

tv shallow(VM* vm, value v) {
  tv out;
  to_tool_value(out, vm, v, false);
  return out;
}
tv isolated(VM* vm, value v) {
  tv out;
  to_tool_value(out, vm, v, true);
  return out;
}
tv checked(VM* vm, value v) {
  tv out;
  to_tool_value_checked(out, vm, v);
  return out;
}
tv list(std::initializer_list<tv> items) {
  tv a = tv::make_array(0);
  for (const tv& item : items) a.push(item);
  return a;
}
// A compact text of engine values: strings quoted (units other than 0 after a "/"), symbols
// bare, undefined as such, call values as name(args), maps as {key:value}.
std::string text(const tv& v) {
  auto narrow = [](tool::wchars w) { return std::string(tool::string(w).c_str()); };
  switch (v.type()) {
    case tv::t_undefined: return "undefined";
    case tv::t_null: return "null";
    case tv::t_string:
      if (v.is_symbol()) return narrow(v.get_chars());
      return "\"" + narrow(v.get_chars()) + "\"" + (v.units() ? "/" + std::to_string(v.units()) : "");
    case tv::t_array: {
      std::string s = "[";
      for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + text(v.get_item(i));
      return s + "]";
    }
    case tv::t_map:
    case tv::t_function: {
      tool::function_value* f = v.get_map();
      std::string s = v.is_map() ? "{" : narrow(f->name.view()) + "(";
      for (int i = 0; i < int(f->params.size()); ++i) {
        if (i) s += ",";
        if (!f->params.key_at(i).is_undefined()) s += text(f->params.key_at(i)) + ":";
        s += text(f->params.value_at(i));
      }
      return s + (v.is_map() ? "}" : ")");
    }
    default: return narrow(v.to_string(u"?").view());
  }
}

using ScriptToEngine = Bridge;

TEST_F(ScriptToEngine, Scalars) {
  struct {
    const char* source;
    uint32_t type;
    uint32_t units;
    const char* text;  // the script-literal text of the engine value
  } rows[] = {
      {"return \"txt\";", tv::t_string, 0, "\"txt\""},
      {"return undefined;", tv::t_undefined, 0, "undefined"},
      {"return null;", tv::t_null, 0, "null"},
      {"return true;", tv::t_bool, 0, "true"},
      {"return #name;", tv::t_string, 0xFFFF, "name"},
      {"return 42;", tv::t_int, 0, "42"},
      {"return 2.5;", tv::t_float, 0, "2.5"},
      {"return [point: 1, 2];", tv::t_function, 0, "point(1,2)"},
      {"return [url: \"a.png\"];", tv::t_string, 3, "\"a.png\"/3"},
      {"return 3px;", tv::t_length, 7, "3px"},
      {"return 1500ms;", tv::t_duration, 1, nullptr},
  };
  for (const auto& r : rows) {
    tv v = shallow(vm, eval(r.source));
    EXPECT_EQ(v.type(), r.type) << r.source;
    EXPECT_EQ(v.units(), r.units) << r.source;
    if (r.text) {
      EXPECT_EQ(text(v), r.text) << r.source;
    }
  }
  tv nan = shallow(vm, NAN_VALUE);
  EXPECT_TRUE(nan.is_float() && std::isnan(nan.get_double()));
  tv inf = shallow(vm, INF_VALUE);
  EXPECT_TRUE(inf.is_symbol());
  EXPECT_EQ(narrow(inf.get_chars()), "#Inf");
  EXPECT_EQ(shallow(vm, VOID_VALUE).type(), tv::t_undefined);
  EXPECT_EQ(shallow(vm, eval("return 1500ms;")).get_double(), 1.5);
}

TEST_F(ScriptToEngine, ObjectsAndOtherKinds) {
  struct {
    const char* source;
    uint32_t type;
    uint32_t units;
  } rows[] = {
      {"return [1, 2];", tv::t_object, proxy_array},
      {"return {a: 1};", tv::t_object, proxy_object},
      {"return Array;", tv::t_object, proxy_class},
      {"return function(x) { return x; };", tv::t_object, proxy_function},
      {"return new Date(0.0);", tv::t_date, 0x17},
      {"return new Error(\"boom\");", tv::t_string, 1},
      {"return Bytes(3);", tv::t_bytes, 0},
      {"return rgb(255, 0, 0);", tv::t_color, 0},
  };
  for (const auto& r : rows) {
    tv v = shallow(vm, eval(r.source));
    EXPECT_EQ(v.type(), r.type) << r.source;
    EXPECT_EQ(v.units(), r.units) << r.source;
  }
  EXPECT_EQ(shallow(vm, eval("return new Date(0.0);")).get_int64(), tool::date_time::unix_epoch);
  EXPECT_EQ(narrow(shallow(vm, eval("return new Error(\"boom\");")).get_chars()).find("boom") !=
                std::string::npos,
            true);
  // Isolated, arrays and objects are plain copies.
  EXPECT_EQ(text(isolated(vm, eval("return [1, {a: [#s]}];"))), "[1,{a:[s]}]");
}

// A self-holding array gives the "problem" value in the checked and the isolated copy.
TEST_F(ScriptToEngine, CyclesGiveProblemValues) {
  value a = eval("var a = [1]; a.push(a); return a;");
  for (const tv& copy : {checked(vm, a), isolated(vm, a)}) {
    ASSERT_TRUE(copy.is_array());
    EXPECT_EQ(text(copy), "[1,problem(\"recursive array\",undefined,undefined)]");
  }
  value o = eval("var o = {k: 1}; o.me = o; return o;");
  EXPECT_EQ(text(checked(vm, o)),
            "{\"k\":1,\"me\":problem(\"recursive object\",undefined,undefined)}");
  // Side by side is no cycle.
  EXPECT_EQ(text(checked(vm, eval("var x = [1]; return [x, x];"))), "[[1],[1]]");
}

TEST_F(ScriptToEngine, CheckedProxies) {
  EXPECT_EQ(text(checked(vm, eval("return function f(x) { return x; };"))),
            "proxy(function,\"Function\",{})");
  module("class K {}");
  EXPECT_EQ(text(checked(vm, eval("var k = new K(); k.v = 1; return k;"))),
            "proxy(object,\"K\",{\"v\":1})");
  EXPECT_EQ(text(checked(vm, eval("return [point: 1, [2]];"))), "point(1,[2])");
}

TEST_F(ScriptToEngine, NestingPastTheLimitIsError31) {
  value deep = eval(
      "var a = []; var top = a; for (var i = 0; i < 1000; ++i) { var b = []; a.push(b); a = b; }"
      " return top;");
  try {
    isolated(vm, deep);
    ADD_FAILURE() << "no error";
  } catch (const script_exception& e) {
    EXPECT_EQ(e.code, err_text);
  }
  EXPECT_TRUE(isolated(vm, vector_item(word_at(held->items.back(), aw_items), 0)).is_array());
}

TEST_F(ScriptToEngine, CorruptedReferenceIsError32) {
  uint64_t outside[4] = {};
  try {
    shallow(vm, ptr_value(&outside[1]));
    ADD_FAILURE() << "no error";
  } catch (const script_exception& e) {
    EXPECT_EQ(e.code, err_pending);
    EXPECT_EQ(narrow(tool::wstring(vm->error_message().c_str())),
              "Attempt to access corrupted value");
  }
}

using EngineToScript = Bridge;

TEST_F(EngineToScript, Rows) {
  struct {
    tv v;
    const char* source;  // the source form of the script value
  } rows[] = {
      {tv::make_null(), "null"},
      {tv(), "undefined"},
      {tv(true), "true"},
      {tv(7), "7"},
      {tv(std::nan("")), "#NaN"},
      {tv(-HUGE_VAL), "#Inf"},
      {tv(u"name", tv::string_symbol), "#name"},
      {tv(u"a.png", tv::string_url), "\"url(a.png)\""},
      {tv(u"p > q", tv::string_selector), "\"selector(p > q)\""},
      {tv::make_length(0, 14), "0"},
      {tv::make_length(0, 7), "0px"},
      {tv::make_length(2500, 7), "2.5px"},
      {tv::make_duration(1.5, 0), "1.5000s"},
      {tv::make_angle(1.0, 0), "1.0000rad"},
      // Beyond the fixed-point range a duration or angle stays at its end; NaN is zero.
      {tv::make_duration(1e30, 0), "2147483.6470s"},
      {tv::make_duration(-1e30, 0), "-2147483.6480s"},
      {tv::make_duration(std::nan(""), 0), "0.0000s"},
      {tv::make_angle(1e30, 0), "214748.3647rad"},
      {list({tv(1), tv(u"s")}), "[1,\"s\"]"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(narrow(source_text(vm, to_script_value(vm, r.v), false)), r.source) << r.source;
  EXPECT_EQ(to_script_value(vm, tv(int32_t(0), 1)), int_value(0));
  tv void_value;
  EXPECT_EQ(to_script_value(vm, void_value), UNDEFINED_VALUE);
}

TEST_F(EngineToScript, MapsCallsAndStrings) {
  tv map = tv::make_map();
  map.set_item(tv(u"prototype"), tv(1));
  map.set_item(tv(u"k", tv::string_symbol), tv(u"same"));
  map.set_item(tv(u"j"), tv(u"same"));
  value obj = to_script_value(vm, map);
  held->items.push_back(obj);
  EXPECT_TRUE(is_plain_object(obj));
  EXPECT_EQ(word_at(obj, ow_proto), vm->object_class);  // its class untouched
  EXPECT_EQ(narrow(source_text(vm, obj, false)), "{\"prototype\":1,k:\"same\",\"j\":\"same\"}");
  // Equal texts of one conversion are one String.
  value k = 0, j = 0;
  get_property(vm, &held->items.back(), symbol_of("k"), &k);
  get_property(vm, &held->items.back(), symbol_of("j"), &j);
  EXPECT_EQ(k, j);

  tv call = tv::make_function(tool::wchars(u"rgb"));
  call.get_map()->append(tv(u"r", tv::string_symbol), tv(1));
  call.get_map()->append(tv(), tv(2));
  EXPECT_EQ(narrow(source_text(vm, to_script_value(vm, call), false)), "[rgb:1,2]");
}

TEST_F(EngineToScript, ErrorStringsRaiseOnRequest) {
  tv err(u"it failed", 1);
  EXPECT_TRUE(is_string(to_script_value(vm, err)));
  try {
    to_script_value(vm, err, true);
    ADD_FAILURE() << "no error";
  } catch (const script_exception& e) {
    EXPECT_EQ(e.code, err_pending);
    EXPECT_EQ(narrow(tool::wstring(vm->error_message().c_str())), "it failed");
  }
}

// A local time loses the offset in force at its instant.
TEST_F(EngineToScript, LocalDatesLoseTheirOffset) {
  int64_t midnight = 0;
  tool::date_time::from_parts(tool::date_time::parts{2021, 6, 15}, midnight);
  value d = to_script_value(vm, tv::make_date(midnight, 0x1));
  EXPECT_EQ(date_ticks(d), midnight - tool::date_time::local_offset(midnight));
  value u = to_script_value(vm, tv::make_date(midnight, 0x17));
  EXPECT_EQ(date_ticks(u), midnight);
}

// Engine arrays written in place can hold themselves: the script copy keeps the cycle.
TEST_F(EngineToScript, SelfHoldingArraysKeepTheirCycle) {
  tv a = list({tv(1)});
  a.get_array()->items.push(a);
  value s = to_script_value(vm, a);
  a.get_array()->items.pop();  // break the engine cycle so the array is freed
  held->items.push_back(s);
  ASSERT_TRUE(is_array(s));
  EXPECT_EQ(array_length(s), 2u);
  EXPECT_EQ(vector_item(word_at(s, aw_items), 1), s);
  EXPECT_EQ(narrow(source_text(vm, s, false)), "[1,<recursive reference!>]");
}

TEST_F(EngineToScript, NestingPastTheLimitIsError31) {
  tv deep = tv::make_array(0);
  for (int i = 0; i < 1000; ++i) deep = list({deep});
  try {
    to_script_value(vm, deep);
    ADD_FAILURE() << "no error";
  } catch (const script_exception& e) {
    EXPECT_EQ(e.code, err_text);
  }
  EXPECT_TRUE(is_array(to_script_value(vm, deep.get_item(size_t(0)))));
}

// A proxy of this machine gives its value back; of another machine a plain copy; of a machine
// that is gone, null.
TEST_F(EngineToScript, ProxiesOfThisAndOtherMachines) {
  value a = eval("return [1, [2]];");
  tv mine = shallow(vm, a);
  EXPECT_EQ(to_script_value(vm, mine), held->items.back());

  VM* other = new VM;
  install_interpreter(other);
  install_globals(other);
  tv foreign;
  {
    value arr = other->new_array(2);
    array_store(arr, 0, int_value(5));
    protector_t hold(other, arr);
    value inner = other->new_string(u"x", 1);
    array_store(arr, 1, inner);
    to_tool_value(foreign, other, arr, false);
  }
  value copy = to_script_value(vm, foreign);
  EXPECT_EQ(narrow(source_text(vm, copy, false)), "[5,\"x\"]");
  delete other;
  EXPECT_EQ(to_script_value(vm, foreign), NULL_VALUE);
}

// A functor the engine gives is called from script with converted arguments and result.
struct adder : tool::native_functor {
  int calls = 0;
  tv invoke(int argc, const tv* argv) override {
    ++calls;
    int sum = 0;
    for (int i = 0; i < argc; ++i) sum += argv[i].get_int();
    return tv(sum);
  }
};

TEST_F(EngineToScript, NativeFunctorsAreCalledWithEngineValues) {
  tool::handle<adder> f(new adder);
  value fn = to_script_value(vm, tv::make_resource(f));
  ASSERT_TRUE(is_of(fn, &native_functor_dispatch));
  held->items.push_back(fn);
  vm->set_prop(vm->global_namespace(), symbol_of("add"), fn);
  EXPECT_EQ(run("stdout.print(add(1, 2, 39));"), "42");
  EXPECT_EQ(f->calls, 1);
  // Back to the engine it is the same functor.
  tv back = shallow(vm, held->items[0]);
  EXPECT_EQ(back.get_resource(), f.ptr());
}

TEST_F(EngineToScript, MapToObject) {
  tv call = tv::make_function(tool::wchars(u"f"));
  call.get_map()->append(tv(), tv(u"first"));
  call.get_map()->append(tv(u"prototype", tv::string_symbol), tv(2));
  call.get_map()->append(tv(u"k", tv::string_symbol), tv(3));
  value obj = map_to_object(vm, call);
  EXPECT_EQ(narrow(source_text(vm, obj, false)), "{0:\"first\",k:3}");
}

}  // namespace
}  // namespace vks::testing
