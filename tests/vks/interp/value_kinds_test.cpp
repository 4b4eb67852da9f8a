// Value kind tests: callables, objects or arrays, virtual DOM nodes.
#include "interp_fixture.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

TEST_F(Interp, ValueKinds) {
  GC_vector held(vm);
  held.items.push_back(function_of("AFRAME 2 0\nRETURN\n"));
  held.items.push_back(vm->new_object(vm->object_class));
  held.items.push_back(vm->new_array(0));
  EXPECT_TRUE(is_callable(held.items[0]));
  EXPECT_FALSE(is_callable(held.items[1]));
  EXPECT_FALSE(is_callable(symbol_of("f")));
  EXPECT_TRUE(is_object_or_array(held.items[0]));
  EXPECT_TRUE(is_object_or_array(held.items[1]));
  EXPECT_TRUE(is_object_or_array(held.items[2]));
  EXPECT_FALSE(is_object_or_array(int_value(1)));
  // (tag, attributes, children): the tag a symbol, attributes null or an Object, children null
  // or an Array.
  held.items.push_back(vm->new_tuple(2, symbol_of("div")));
  tuple_items(held.items[3])[0] = held.items[1];
  tuple_items(held.items[3])[1] = held.items[2];
  EXPECT_TRUE(is_vnode(held.items[3]));
  tuple_items(held.items[3])[1] = int_value(1);
  EXPECT_FALSE(is_vnode(held.items[3]));
  held.items.push_back(vm->new_tuple(1, symbol_of("div")));
  tuple_items(held.items[4])[0] = NULL_VALUE;
  EXPECT_FALSE(is_vnode(held.items[4]));
}

// Lengths chosen by script are checked against the heap cap before anything is allocated.
TEST_F(Interp, ScriptChosenLengthsAreCapped) {
  EXPECT_EQ(error_of("AFRAME 2 0\nGREF #String\nPUSH\nNULL\nPUSH\nPUSH\nLIT 1000000000\nPUSH\n"
                     "LIT \"x\"\nPUSH\nCALL 4\nRETURN\n"),
            err_memory);
}

}  // namespace
}  // namespace vks::testing
