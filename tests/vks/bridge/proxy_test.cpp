// The object proxy: item and property access, growth in 64 bits, visiting, equality, calls,
// plain copies, use from a second thread while the machine's thread pumps and after the machine
// is gone; the engine value's own operations routed through it; the calls from native code.
#include <atomic>
#include <thread>

#include "tests/vks/bridge/bridge_fixture.h"
#include "tool/function_value.h"
#include "vks/bridge/object_proxy.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/value_printer.h"

namespace vks::testing {
namespace {

using tv = tool::value;
using Proxy = Bridge;

tv proxy_of(VM* vm, value v) {
  tv out;
  to_tool_value(out, vm, v, false);
  return out;
}

TEST_F(Proxy, ItemsGrowInSixtyFourBits) {
  tv a = proxy_of(vm, eval("return [1, 2, 3];"));
  tool::object_proxy* p = a.get_object();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->get_item(3).is_undefined());
  EXPECT_TRUE(p->set_item(10, tv(u"ten")));
  EXPECT_EQ(p->size(), 11);
  EXPECT_EQ(narrow(source_text(vm, held->items.back(), false)),
            "[1,2,3,undefined,undefined,undefined,undefined,undefined,undefined,undefined,\"ten\"]");
  // The last index would wrap a 32-bit length; a large one would pass the heap cap.
  EXPECT_FALSE(p->set_item(0xFFFFFFFFu, tv(1)));
  EXPECT_FALSE(p->set_item(200000000u, tv(1)));
  vm->set_heap_limit(8u << 20);
  EXPECT_FALSE(p->set_item(2000000u, tv(1)));
  EXPECT_EQ(p->size(), 11);
  // Not an array: no items.
  tv o = proxy_of(vm, eval("return {a: 1};"));
  EXPECT_FALSE(o.get_object()->set_item(0, tv(1)));
  EXPECT_TRUE(o.get_object()->get_item(0).is_undefined());
}

TEST_F(Proxy, NamesSizesAndProperties) {
  tv o = proxy_of(vm, eval("return {a: 1, b: \"x\"};"));
  tool::object_proxy* p = o.get_object();
  EXPECT_EQ(narrow(p->class_name().view()), "Object");
  EXPECT_EQ(p->size(), 2);
  EXPECT_EQ(p->get_prop(tv(u"a", tv::string_symbol)).get_int(), 1);
  EXPECT_TRUE(p->get_prop(tv(u"zz", tv::string_symbol)).is_undefined());
  EXPECT_TRUE(p->set_prop(tv(u"c", tv::string_symbol), tv(3)));
  EXPECT_EQ(p->size(), 3);
  // The engine value's own operations go through the proxy.
  EXPECT_EQ(o.get_item("c").get_int(), 3);
  o.set_item(tv(u"d", tv::string_symbol), tv(4));
  EXPECT_EQ(o.size(), 4u);
  EXPECT_TRUE(o.is_object());
  EXPECT_EQ(proxy_of(vm, eval("return function(a, b) {};")).get_object()->size(), 2);
  tv arr = proxy_of(vm, eval("return [5, 6];"));
  EXPECT_EQ(arr.get_item(tv(1)).get_int(), 6);
  EXPECT_EQ(arr.get_item(size_t(0)).get_int(), 5);
  // A store the object refuses answers false.
  tv frozen = proxy_of(vm, eval("var f = {a: 1}; Object.freeze(f); return f;"));
  EXPECT_FALSE(frozen.get_object()->set_prop(tv(u"a", tv::string_symbol), tv(2)));
}

TEST_F(Proxy, VisitStopsAtTheFirstFalse) {
  tv o = proxy_of(vm, eval("return {a: 1, b: 2, c: 3};"));
  int calls = 0;
  EXPECT_TRUE(o.get_object()->visit([&](const tv&, const tv&) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
  std::string seen;
  tv a = proxy_of(vm, eval("return [7, 8];"));
  EXPECT_TRUE(a.get_object()->visit([&](const tv& k, const tv& v) {
    seen += std::to_string(k.get_int()) + "=" + std::to_string(v.get_int()) + " ";
    return true;
  }));
  EXPECT_EQ(seen, "0=7 1=8 ");
  EXPECT_FALSE(proxy_of(vm, eval("return Array;")).get_object()->visit([](const tv&, const tv&) {
    return true;
  }));
}

TEST_F(Proxy, EqualityAndPlainCopies) {
  value a = eval("return [1, {k: #s}];");
  tv first = proxy_of(vm, a), second = proxy_of(vm, held->items.back());
  EXPECT_NE(first.get_object(), second.get_object());
  EXPECT_TRUE(tv::equal(first, second));
  EXPECT_FALSE(tv::equal(first, proxy_of(vm, eval("return [1];"))));
  tv plain = first;
  plain.isolate();
  ASSERT_TRUE(plain.is_array());
  EXPECT_EQ(plain.get_item(size_t(1)).get_item("k").get_chars().length, 1u);
  tv e = proxy_of(vm, eval("return [new Error(\"bad\")];")).get_item(size_t(0));
  EXPECT_EQ(e.units(), 1u);
}

TEST_F(Proxy, InvokeAndPinnedCalls) {
  tv f = proxy_of(vm, eval("return function(a, b) { return this.base + a * b; };"));
  tv self = proxy_of(vm, eval("return {base: 100};"));
  tv args[2] = {tv(6), tv(7)};
  tv out;
  f.get_object()->invoke(out, self, 2, args);
  EXPECT_EQ(out.get_int(), 142);
  // Something not callable is error 6 with "(?)".
  pinned_value not_callable(vm, int_value(5));
  try {
    call_pinned_function(out, not_callable, UNDEFINED_VALUE, 0, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const script_exception& e) {
    EXPECT_EQ(e.code, err_type_expected);
    EXPECT_EQ(narrow(tool::wstring(vm->error_message().c_str())),
              "Wrong type - Integer(5), expected instance of (?)");
  }
  // Errors thrown inside reach the caller.
  tv thrower = proxy_of(vm, eval("return function() { throw 7; };"));
  EXPECT_THROW(thrower.get_object()->invoke(out, tv(), 0, nullptr), script_exception);
}

TEST_F(Proxy, CallByName) {
  module("namespace NS { var obj = { twice: function(x) { return x * 2; } }; }");
  eval("return NS;");
  tv arg(21), out;
  EXPECT_TRUE(call_by_name(vm, held->items.back(), "obj.twice", 1, &arg, out));
  EXPECT_EQ(out.get_int(), 42);
  value obj = eval("return {add: function(a, b) { return a + b; }, v: 1};");
  tv two[2] = {tv(2), tv(3)};
  EXPECT_TRUE(call_by_name(vm, obj, "add", 2, two, out));
  EXPECT_EQ(out.get_int(), 5);
  EXPECT_FALSE(call_by_name(vm, held->items.back(), "missing", 0, nullptr, out));
  EXPECT_FALSE(call_by_name(vm, held->items.back(), "v", 0, nullptr, out));
  EXPECT_FALSE(call_by_name(vm, UNDEFINED_VALUE, "add", 0, nullptr, out));
  // A String's native methods answer through the type's method call.
  EXPECT_TRUE(call_by_name(vm, eval("return \"abc\";"), "toUpperCase", 0, nullptr, out));
  EXPECT_EQ(narrow(out.get_chars()), "ABC");
}

// Another thread's calls are posted to the machine's thread, which pumps meanwhile.
TEST_F(Proxy, FromASecondThreadWhileTheMachinePumps) {
  tv a = proxy_of(vm, eval("return [1, 2, 3];"));
  tv f = proxy_of(vm, eval("return function(x) { return x + 1; };"));
  std::atomic<bool> done{false};
  int item = 0, size = 0, called = 0;
  bool stored = false;
  std::thread other([&] {
    item = a.get_object()->get_item(1).get_int();
    stored = a.get_object()->set_item(5, tv(9));
    size = a.get_object()->size();
    tv arg(41), out;
    f.get_object()->invoke(out, tv(), 1, &arg);
    called = out.get_int();
    done = true;
  });
  while (!done) tool::async::dispatch::current()->pump();
  other.join();
  EXPECT_EQ(item, 2);
  EXPECT_TRUE(stored);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(called, 42);
}

// Once the machine is destroyed every operation answers empty.
TEST_F(Proxy, AfterTheMachineIsGone) {
  tv a = proxy_of(vm, eval("return [1, 2];"));
  tv f = proxy_of(vm, eval("return function() { return 1; };"));
  held.reset();
  delete vm;
  vm = nullptr;
  tool::object_proxy* p = a.get_object();
  EXPECT_TRUE(p->class_name().is_empty());
  EXPECT_EQ(p->size(), 0);
  EXPECT_TRUE(p->get_item(0).is_undefined());
  EXPECT_FALSE(p->set_item(0, tv(1)));
  EXPECT_TRUE(p->get_prop(tv(u"length", tv::string_symbol)).is_undefined());
  EXPECT_FALSE(p->set_prop(tv(u"x", tv::string_symbol), tv(1)));
  EXPECT_FALSE(p->visit([](const tv&, const tv&) { return true; }));
  tv plain;
  EXPECT_TRUE(p->isolate(plain));
  EXPECT_TRUE(plain.is_null());
  tv out(5);
  f.get_object()->invoke(out, tv(), 0, nullptr);
  EXPECT_TRUE(out.is_undefined());
  // The second thread after destruction gets the same answers without waiting.
  int size = -1;
  std::thread other([&] { size = p->size(); });
  other.join();
  EXPECT_EQ(size, 0);
  vm = new VM;  // for TearDown
  held = std::make_unique<GC_vector>(vm);
}

}  // namespace
}  // namespace vks::testing
