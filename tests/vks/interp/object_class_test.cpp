// The Object class: keys in insertion order against enumeration in store order, cloning (with
// cycles), extending, sealing and freezing, prototypes with the loop check, deletion rules and
// the persistence stand-ins.
#include <string>

#include "interp_fixture.h"
#include "vks/interp/object_class.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"

namespace vks::testing {
namespace {

class ObjectClass : public Interp {
 protected:
  void SetUp() override {
    Interp::SetUp();
    held = new GC_vector(vm);
  }
  void TearDown() override {
    delete held;
    Interp::TearDown();
  }
  // An object with the integer properties named, set in that order; kept alive in `held`.
  value object(std::initializer_list<const char*> names) {
    value o = vm->new_object(vm->object_class);
    held->items.push_back(o);
    int i = 0;
    for (const char* n : names) vm->set_prop(held->items.back(), symbol_of(n), int_value(++i));
    return held->items.back();
  }
  // Object.method(args) through SEND on the class.
  std::string call(const char* method, std::initializer_list<value> args) {
    GC_vector a(vm);
    for (value v : args) a.items.push_back(v);
    try {
      value r = call_method(vm, vm->object_class, symbol_of(method), vm->object_class,
                            a.items.data(), int(a.items.size()));
      return printed(r);
    } catch (const script_exception& e) {
      return "error " + std::to_string(e.code);
    }
  }
  GC_vector* held = nullptr;
};

TEST_F(ObjectClass, KeysInInsertionOrderEnumerationInStoreOrder) {
  value o = object({"a", "b", "c"});
  EXPECT_EQ(call("keys", {o}), "a,b,c");
  std::string order;
  object_props_iterator it(vm, held->items[0]);
  value key, val;
  while (it.next(&key, &val)) order += printed(key);
  EXPECT_EQ(order, "cba");
  // Past the ninth property the store is hashed; keys still follow insertion.
  value big = object({"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9", "k10", "k11", "k12"});
  EXPECT_EQ(call("keys", {big}), "k1,k2,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12");
}

TEST_F(ObjectClass, EnumerationFollowsTheStoreAndEndsWithUndefined) {
  for (auto names : {std::initializer_list<const char*>{"a", "b", "c"},
                     {"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9", "k10", "k11"}}) {
    value o = object(names);
    std::string stored, enumerated;
    {
      object_props_iterator it(vm, o);
      value key, val;
      while (it.next(&key, &val)) stored += printed(key) + " ";
    }
    value cursor = VOID_VALUE;
    protector_t hold(vm, cursor);
    for (value k; (k = next_key(vm, &cursor, held->items.back(), 0)) != VOID_VALUE;)
      enumerated += printed(k) + " ";
    EXPECT_EQ(enumerated, stored);
    EXPECT_EQ(cursor, UNDEFINED_VALUE);
  }
  EXPECT_EQ(call("keys", {held->items[0]}), "a,b,c");
  value cursor = VOID_VALUE;
  value pair = next_key(vm, &cursor, held->items[0], 2);  // pair mode: (key, value)
  ASSERT_TRUE(is_value_list(pair));
  EXPECT_EQ(vector_item(pair, 0), symbol_of("c"));
  EXPECT_EQ(vector_item(pair, 1), int_value(3));
}

TEST_F(ObjectClass, DeleteRules) {
  value o = object({"a", "b"});
  EXPECT_TRUE(remove_property(vm, o, symbol_of("a")));
  EXPECT_FALSE(remove_property(vm, o, symbol_of("a")));
  EXPECT_EQ(object_count(o), 1u);
  // A hashed store finds the key in its bucket.
  value big = object({"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9", "k10"});
  EXPECT_TRUE(remove_property(vm, big, symbol_of("k5")));
  EXPECT_EQ(call("keys", {big}), "k1,k2,k3,k4,k6,k7,k8,k9,k10");
  call("freeze", {held->items[0]});
  EXPECT_EQ(error_of([&] { remove_property(vm, held->items[0], symbol_of("b")); }), err_sealed);
  EXPECT_EQ(message().substr(message().size() - 10), " is sealed");
  EXPECT_EQ(error_of([&] { vm->set_prop(held->items[0], symbol_of("b"), int_value(1)); }),
            err_frozen);
  EXPECT_EQ(message().substr(message().size() - 10), " is frozen");
}

TEST_F(ObjectClass, SealAndFreezeFlags) {
  value o = object({"a"});
  EXPECT_EQ(call("isSealed", {o}), "false");
  call("seal", {held->items[0]});
  EXPECT_EQ(call("isSealed", {held->items[0]}), "true");
  EXPECT_EQ(call("isSealed", {held->items[0], TRUE_VALUE}), "false");  // not strict
  EXPECT_EQ(call("isFrozen", {held->items[0]}), "false");
  call("freeze", {held->items[0], TRUE_VALUE});
  EXPECT_EQ(call("isFrozen", {held->items[0], TRUE_VALUE}), "true");
  EXPECT_EQ(call("isFrozen", {int_value(3)}), "undefined");
  EXPECT_EQ(call("freeze", {int_value(3)}), "3");
}

TEST_F(ObjectClass, CloneCopiesCyclesAsCycles) {
  value o = object({"a"});
  vm->set_prop(o, symbol_of("self"), held->items[0]);
  value inner = object({"x"});
  vm->set_prop(held->items[0], symbol_of("inner"), inner);
  value copy = call_method(vm, held->items[0], symbol_of("clone"), held->items[0],
                           std::initializer_list<value>{TRUE_VALUE}.begin(), 1);
  held->items.push_back(copy);
  copy = held->items.back();
  EXPECT_NE(copy, held->items[0]);
  value self = object_get_item(vm, copy, symbol_of("self"));
  EXPECT_EQ(self, copy);  // the loop leads to the copy, not the original
  value inner_copy = object_get_item(vm, copy, symbol_of("inner"));
  EXPECT_NE(inner_copy, held->items[1]);
  EXPECT_EQ(object_get_item(vm, inner_copy, symbol_of("x")), int_value(1));
  // A shallow clone shares the values.
  value shallow = call_method(vm, held->items[0], symbol_of("clone"), held->items[0], nullptr, 0);
  EXPECT_EQ(object_get_item(vm, shallow, symbol_of("inner")), held->items[1]);
}

TEST_F(ObjectClass, DeepCopyOfDeeplyNestedArraysEndsWithStackOverflow) {
  if (vm->stress_mode()) GTEST_SKIP() << "a collection per allocation makes 100,000 levels slow";
  value a = vm->new_array(0);
  held->items.push_back(a);
  for (int i = 0; i < 100000; ++i) {
    value next = vm->new_array(1);
    array_store(next, 0, held->items[0]);
    held->items[0] = next;
  }
  EXPECT_EQ(error_of([&] { deep_copy_value(vm, held->items[0]); }), err_stack_overflow);
}

TEST_F(ObjectClass, ExtendAssignCreate) {
  object({"a"});
  object({"b", "c"});
  call("assign", {held->items[0], held->items[1]});
  EXPECT_EQ(object_count(held->items[0]), 3u);
  EXPECT_EQ(call("assign", {held->items[0], int_value(1)}), "error 6");
  object({"p"});
  value made = call_method(vm, vm->object_class, symbol_of("create"), vm->object_class,
                           &held->items[2], 1);
  EXPECT_EQ(word_at(made, ow_proto), held->items[2]);
  EXPECT_EQ(call("create", {int_value(1)}), "error 6");
}

TEST_F(ObjectClass, PrototypeLoopsAreRefused) {
  object({});
  object({});
  call("setPrototypeOf", {held->items[1], held->items[0]});
  EXPECT_EQ(call("setPrototypeOf", {held->items[0], held->items[1]}), "error 31");
  EXPECT_EQ(message(), "will create prototype chain loop");
  EXPECT_EQ(word_at(held->items[1], ow_proto), held->items[0]);
  EXPECT_EQ(call("getPrototypeOf", {int_value(1)}), "error 6");
}

TEST_F(ObjectClass, PersistenceStandIns) {
  value o = object({"a"});
  EXPECT_EQ(call("store", {o}), "false");
  EXPECT_EQ(call("restore", {held->items[0]}), "error 33");
  EXPECT_EQ(message(), "storage error:is not persistent");
}

TEST_F(ObjectClass, Properties) {
  value o = object({"a", "b"});
  value out;
  ASSERT_TRUE(get_property(vm, &held->items[0], symbol_of("length"), &out));
  EXPECT_EQ(out, int_value(2));
  (void)o;
}

}  // namespace
}  // namespace vks::testing
