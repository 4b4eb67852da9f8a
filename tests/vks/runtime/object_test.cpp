// Objects and their own-property store: the chain that becomes a hash table, reads through the
// prototype chain and native accessors, definitions, seal and freeze.
#include <cstdio>
#include <string>

#include "vks/runtime/object.h"
#include "vks/runtime/symbols.h"
#include "runtime_fixture.h"

namespace vks::testing {
namespace {

using Objects = Machine;

value key(int i) { return symbol_of(("k" + std::to_string(i)).c_str()); }

TEST_F(Objects, StoreTurnsIntoAHashTableThatGrows) {
  value o = vm->new_object(vm->object_class);
  protector_t hold(vm, o);
  for (int i = 1; i <= 40; ++i) {
    set_property(vm, o, key(i), int_value(i));
    if (i == 8) {
      EXPECT_EQ(object_bucket_count(o), 0u);
    }
    if (i == 9) {
      EXPECT_EQ(object_bucket_count(o), 8u);
    }
    if (i == 16) {
      EXPECT_EQ(object_bucket_count(o), 8u);
    }
    if (i == 17) {
      EXPECT_EQ(object_bucket_count(o), 16u);
    }
    if (i == 33) {
      EXPECT_EQ(object_bucket_count(o), 32u);
    }
  }
  EXPECT_EQ(object_count(o), 40u);
  vm->collect_garbage();
  for (int i = 1; i <= 40; ++i) {
    value out = 0;
    ASSERT_TRUE(get_property(vm, &o, key(i), &out)) << i;
    EXPECT_EQ(out, int_value(i));
  }
  // A String key finds the symbol key of the same text.
  value text = vm->new_string(u"k17", 3);
  value out = 0;
  EXPECT_TRUE(get_property(vm, &o, text, &out));
  EXPECT_EQ(out, int_value(17));
  set_property(vm, o, key(3), int_value(-3));
  EXPECT_EQ(object_count(o), 40u);
  EXPECT_EQ(object_get_item(vm, o, key(3)), int_value(-3));
}

TEST_F(Objects, OwnPropertiesIterateInStorageOrderAcrossCollections) {
  value o = vm->new_object(vm->object_class);
  protector_t hold(vm, o);
  for (int i = 1; i <= 20; ++i) set_property(vm, o, key(i), int_value(i));
  object_props_iterator it(vm, o);
  value k = 0, v = 0;
  int seen = 0, sum = 0;
  while (it.next(&k, &v)) {
    vm->collect_garbage();  // the store and the current record are pinned
    EXPECT_EQ(k, key(to_int(v)));
    sum += to_int(v);
    ++seen;
  }
  EXPECT_EQ(seen, 20);
  EXPECT_EQ(sum, 210);
  // A chain gives the newest record first.
  value small = vm->new_object(vm->object_class);
  protector_t hold_small(vm, small);
  set_property(vm, small, key(1), int_value(1));
  set_property(vm, small, key(2), int_value(2));
  object_props_iterator chain(vm, small);
  ASSERT_TRUE(chain.next(&k, &v));
  EXPECT_EQ(v, int_value(2));
  ASSERT_TRUE(chain.next(&k, &v));
  EXPECT_EQ(v, int_value(1));
  EXPECT_FALSE(chain.next(&k, &v));
  value empty = vm->new_object(vm->object_class);
  object_props_iterator none(vm, empty);
  EXPECT_FALSE(none.next(&k, &v));
}

TEST_F(Objects, ReadsFollowThePrototypeChain) {
  value base = vm->new_object(vm->object_class);
  protector_t hold(vm, base);
  set_property(vm, base, symbol_of("shared"), int_value(1));
  value derived = vm->new_object(base);
  protector_t hold_derived(vm, derived);
  value out = 0;
  EXPECT_TRUE(get_property(vm, &derived, symbol_of("shared"), &out));
  EXPECT_EQ(out, int_value(1));
  EXPECT_EQ(get_item(vm, derived, symbol_of("shared")), UNDEFINED_VALUE);  // own records only
  EXPECT_TRUE(get_property(vm, &derived, PROTOTYPE_SYMBOL, &out));
  EXPECT_EQ(out, base);
  EXPECT_FALSE(get_property(vm, &derived, symbol_of("missing"), &out));
  word_at(derived, ow_access) = access_strict;
  EXPECT_EQ(error_of([&] { get_property(vm, &derived, symbol_of("missing"), &out); }),
            err_no_property);
}

value read_answer(VM*, value, value data) { return data; }
void write_answer(VM* vm, value, value, value) { vm->set_pending_error(u"refused"); }

TEST_F(Objects, NativeAccessorsRunOnTheReceiver) {
  static native_property_def props[] = {
      {nullptr, 0, "answer", read_answer, write_answer, int_value(42)},
      {nullptr, 0, "quiet", read_answer, ignore_write, int_value(1)},
      {nullptr, 0, "fixed", read_answer, nullptr, int_value(2)},
      {nullptr, 0, "secret", nullptr, ignore_write, 0},
      VKS_END_PROPERTIES};
  dispatch* record = vm->define_native_class("Gadget", nullptr, props, nullptr);
  value g = vm->new_native_object(record);
  protector_t hold(vm, g);
  value out = 0;
  EXPECT_TRUE(get_property(vm, &g, symbol_of("answer"), &out));
  EXPECT_EQ(out, int_value(42));
  EXPECT_EQ(error_of([&] { set_property(vm, g, symbol_of("answer"), int_value(1)); }),
            err_pending);
  EXPECT_EQ(narrow(vm->error_message()), "refused");
  EXPECT_EQ(error_of([&] { set_property(vm, g, symbol_of("quiet"), int_value(5)); }), -1);
  EXPECT_EQ(error_of([&] { set_property(vm, g, symbol_of("fixed"), int_value(5)); }),
            err_read_only);
  EXPECT_EQ(error_of([&] { get_property(vm, &g, symbol_of("secret"), &out); }), err_write_only);
  EXPECT_EQ(printed(vm, vm->runtime_types()->class_value), "[type Gadget]");
  // Defining the class name again with another value is an error.
  EXPECT_EQ(error_of([&] { vm->define_native_class("Gadget", nullptr, nullptr, nullptr); }),
            err_already_defined);
}

struct counted : tool::resource {
  ~counted() override { *gone = true; }
  bool* gone;
};

TEST_F(Objects, NativeFunctorsPrintTheirWholePointerAndReleaseOnFinalisation) {
  bool gone = false;
  auto* f = new counted;
  f->gone = &gone;
  f->add_ref();
  value v = new_native_functor(vm, f);
  char expected[48];
  std::snprintf(expected, sizeof expected, "[native-functor %llx]",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(f)));
  EXPECT_EQ(printed(vm, v), expected);
  f->release();  // the instance keeps the last reference
  EXPECT_FALSE(gone);
  vm->collect_garbage();
  EXPECT_TRUE(gone);
}

TEST_F(Objects, DefineSealAndFreeze) {
  value o = vm->new_object(vm->object_class);
  protector_t hold(vm, o);
  EXPECT_TRUE(object_define(vm, o, symbol_of("c"), int_value(1)));
  EXPECT_TRUE(object_define(vm, o, symbol_of("c"), int_value(1)));  // the same value again
  EXPECT_EQ(error_of([&] { object_define(vm, o, symbol_of("c"), int_value(2)); }),
            err_already_defined);
  EXPECT_EQ(narrow(vm->error_message()), "const, var or method c already defined");
  EXPECT_EQ(error_of([&] { set_property(vm, o, symbol_of("c"), int_value(3)); }), err_read_only);
  word_at(o, ow_access) = access_sealed;
  EXPECT_EQ(error_of([&] { set_property(vm, o, symbol_of("new"), int_value(3)); }), err_sealed);
  word_at(o, ow_access) = access_frozen;
  EXPECT_EQ(error_of([&] { set_item(vm, o, symbol_of("c"), int_value(3)); }), err_frozen);
}

}  // namespace
}  // namespace vks::testing
