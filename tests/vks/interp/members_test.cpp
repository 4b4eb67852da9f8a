// Members of built-in values, values in error messages, typed property readers, dotted paths
// and the debugger hook.
#include <string>
#include <vector>

#include "interp_fixture.h"
#include "vks/interp/names.h"
#include "vks/runtime/debug_hooks.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/prop_readers.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/value_printer.h"
#include "vks/runtime/vectors.h"

namespace vks::testing {
namespace {

class Members : public Interp {
 protected:
  void SetUp() override {
    Interp::SetUp();
    held = new GC_vector(vm);
  }
  void TearDown() override {
    delete held;
    Interp::TearDown();
  }
  // The message of error 24 ("Bad value - %V") naming v.
  std::string bad_value_text(value v) {
    error_of([&] { vm->throw_error(err_bad_value, v); });
    return message();
  }
  value keep(value v) {
    held->items.push_back(v);
    return held->items.back();
  }
  // A new empty object kept at the returned index.
  size_t new_object() {
    keep(vm->new_object(vm->object_class));
    return held->items.size() - 1;
  }
  // Sets a property of a kept object; v must be made just before (allocations move values).
  void put(size_t at, const char* name, value v) {
    set_property(vm, held->items[at], symbol_of(name), v);
  }
  GC_vector* held = nullptr;
};

TEST_F(Members, ValuesInMessagesNameTheirTypeAndSourceForm) {
  keep(vm->new_array(2));
  value text = str("a\tb\"c");
  array_store(held->items[0], 0, int_value(1));
  array_store(held->items[0], 1, text);
  keep(vm->new_tuple(2, symbol_of("pt")));
  tuple_items(held->items[1])[0] = int_value(1);
  tuple_items(held->items[1])[1] = symbol_of("x y");
  // Raising builds an Error, which may move the kept values: each row reads them afresh.
  EXPECT_EQ(bad_value_text(held->items[0]), "Bad value - Array([1,\"a\\tb\\\"c\"])");
  EXPECT_EQ(bad_value_text(held->items[1]), "Bad value - Tuple([pt:1,#x y])");
  struct row {
    value v;
    const char* text;
  } rows[] = {
      {int_value(7), "Bad value - Integer(7)"},
      {symbol_of("name"), "Bad value - name"},  // a symbol gives its name
      {unit_value(tag_duration, 1500, 1), "Bad value - Duration(1.5000s)"},
      {unit_value(tag_angle, 10000, 0), "Bad value - Angle(1.0000rad)"},
      {color_value(0x00FF0080u), "Bad value - Color(color(128,0,255,1.000000))"},
  };
  for (const row& r : rows) EXPECT_EQ(bad_value_text(r.v), r.text);
  // Objects break lines with tab indents, in insertion order; a container inside itself is
  // marked.
  size_t outer = new_object();
  put(outer, "b", int_value(1));
  put(outer, "a", str("t"));
  size_t inner = new_object();
  put(inner, "k", NULL_VALUE);
  put(outer, "in", held->items[inner]);
  put(inner, "back", held->items[inner]);
  EXPECT_EQ(bad_value_text(held->items[outer]),
            "Bad value - Object({\n\tb:1,\n\ta:\"t\",\n\tin:{\n\t\tk:null,\n\t\tback:<recursive "
            "reference!>\n\t}\n})");
  // Functions and other kinds print as a commented null.
  value fn = function_of("AFRAME 2 0\nRETURN");
  EXPECT_EQ(bad_value_text(fn), "Bad value - Function(null /*object of class Function */)");
}

TEST_F(Members, DeeplyNestedArraysPrintDotsPastTheDepthLimit) {
  if (vm->stress_mode()) GTEST_SKIP() << "a collection per allocation makes 100,000 levels slow";
  keep(vm->new_array(0));
  for (int i = 0; i < 100000; ++i) {
    value next = vm->new_array(1);
    array_store(next, 0, held->items[0]);
    held->items[0] = next;
  }
  std::u16string text = source_text(vm, held->items[0], false).c_str();
  EXPECT_EQ(text, std::u16string(1000, u'[') + u"..." + std::u16string(1000, u']'));
}

TEST_F(Members, ArrayLengthAndTupleMembers) {
  value a = keep(vm->new_array(3));
  value out;
  ASSERT_TRUE(get_property(vm, &held->items[0], symbol_of("length"), &out));
  EXPECT_EQ(out, int_value(3));
  set_property(vm, held->items[0], symbol_of("length"), int_value(5));
  EXPECT_EQ(array_length(held->items[0]), 5u);
  EXPECT_EQ(error_of([&] { set_property(vm, held->items[0], symbol_of("length"), int_value(-1)); }),
            err_bad_value);
  EXPECT_EQ(error_of([&] { set_property(vm, held->items[0], symbol_of("length"), str("2")); }),
            err_type);
  // A length beyond what the heap may hold is refused before allocating.
  EXPECT_EQ(error_of([&] {
              set_property(vm, held->items[0], symbol_of("length"), int_value(INT32_MAX));
            }),
            err_memory);
  (void)a;
  value t = keep(vm->new_tuple(2, symbol_of("pt")));
  ASSERT_TRUE(get_property(vm, &held->items[1], symbol_of("length"), &out));
  EXPECT_EQ(out, int_value(2));
  (void)t;
  set_property(vm, held->items[1], symbol_of("tag"), symbol_of("other"));
  EXPECT_EQ(word_at(held->items[1], tw_tag), symbol_of("other"));
  EXPECT_EQ(error_of([&] { set_property(vm, held->items[1], symbol_of("length"), int_value(1)); }),
            err_read_only);
  // A String's length is read-only too.
  EXPECT_EQ(error_of([&] {
              value s = str("abc");
              set_property(vm, s, symbol_of("length"), int_value(1));
            }),
            err_read_only);
}

TEST_F(Members, NativeInstanceItemsAndDefinitions) {
  dispatch* gadget = vm->define_native_class("Gadget", nullptr, nullptr, nullptr);
  value g = keep(vm->new_native_object(gadget));
  set_item(vm, g, symbol_of("size"), int_value(3));
  EXPECT_EQ(get_item(vm, held->items[0], symbol_of("size")), int_value(3));
  EXPECT_EQ(error_of([&] { set_item(vm, held->items[0], PROTOTYPE_SYMBOL, NULL_VALUE); }),
            err_read_only);
  EXPECT_EQ(error_of([&] {
              dispatch_of(held->items[0])->define(vm, held->items[0], symbol_of("size"),
                                                  int_value(3));
            }),
            err_already_defined);
  word_at(held->items[0], ow_access) |= access_frozen | access_sealed;
  EXPECT_EQ(error_of([&] { set_item(vm, held->items[0], symbol_of("size"), int_value(4)); }),
            err_frozen);
}

TEST_F(Members, TypedReaders) {
  size_t o = new_object();
  put(o, "n", str("12"));
  put(o, "bad", str("1x"));
  put(o, "f", float_value(2.7));
  put(o, "yes", str("false"));
  put(o, "maybe", str("maybe"));
  put(o, "zero", int_value(0));
  put(o, "duration", unit_value(tag_duration, 1500, 1));
  int32_t i = 0;
  EXPECT_TRUE(get_prop_int(vm, held->items[o], "n", &i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(get_prop_int(vm, held->items[o], "f", &i));
  EXPECT_EQ(i, 2);
  EXPECT_FALSE(get_prop_int(vm, held->items[o], "missing", &i));
  EXPECT_EQ(error_of([&] { get_prop_int(vm, held->items[0], "bad", &i); }), err_type_expected);
  bool b = true;
  EXPECT_TRUE(get_prop_bool(vm, held->items[o], "yes", &b));
  EXPECT_FALSE(b);
  EXPECT_FALSE(get_prop_bool(vm, held->items[o], "maybe", &b));
  EXPECT_TRUE(get_prop_bool(vm, held->items[o], "zero", &b));
  EXPECT_FALSE(b);
  double seconds = 0;
  EXPECT_TRUE(get_duration_prop(vm, held->items[o], &seconds));
  EXPECT_DOUBLE_EQ(seconds, 1.5);
  EXPECT_TRUE(get_duration_prop_ms(vm, held->items[o], &i));
  EXPECT_EQ(i, 1500);
  value typed;
  EXPECT_EQ(error_of([&] { get_prop_typed(vm, held->items[0], "n", &integer_dispatch, &typed); }),
            err_type_expected);
  set_prop_cstr(vm, held->items[0], "label", "hi");
  tool::wstring text;
  EXPECT_TRUE(get_prop_string(vm, held->items[0], "label", &text));
  EXPECT_EQ(narrow(text), "hi");
}

TEST_F(Members, DottedPaths) {
  size_t inner = new_object();
  put(inner, "c", int_value(5));
  size_t outer = new_object();
  put(outer, "b", held->items[inner]);
  set_property(vm, vm->global_namespace(), symbol_of("root"), held->items[outer]);
  EXPECT_EQ(get_by_path(vm, 0, u"root.b.c"), int_value(5));
  EXPECT_EQ(get_by_path(vm, held->items[outer], u"b.c"), int_value(5));
  EXPECT_EQ(get_by_path(vm, 0, u"root.nope.c"), UNDEFINED_VALUE);
  EXPECT_EQ(get_by_path(vm, 0, u""), UNDEFINED_VALUE);
}

TEST_F(Members, InstancesCloneTheirClassFieldDefaults) {
  value base = keep(vm->new_class(vm->object_class, symbol_of("Base")));
  size_t defaults = new_object();
  put(defaults, "list", vm->new_array(1));
  word_at(held->items[0], cw_prototype) = held->items[defaults];
  value derived = keep(vm->new_class(held->items[0], symbol_of("Derived")));
  (void)base;
  (void)derived;
  keep(construct(vm, held->items[0]));
  keep(construct(vm, held->items[2]));
  value one = held->items[3], two = held->items[4];
  value list_one = object_get_item(vm, one, symbol_of("list"));
  value list_two = object_get_item(vm, two, symbol_of("list"));
  ASSERT_TRUE(is_array(list_one));
  ASSERT_TRUE(is_array(list_two));
  EXPECT_NE(list_one, list_two);  // never shared between instances
  EXPECT_NE(list_one, object_get_item(vm, held->items[1], symbol_of("list")));
  EXPECT_EQ(word_at(one, ow_proto), held->items[0]);
  EXPECT_EQ(word_at(two, ow_proto), held->items[2]);
  // Object.create of a class builds an instance the same way.
  GC_vector args(vm);
  args.items.push_back(held->items[0]);
  value made = call_method(vm, vm->object_class, symbol_of("create"), vm->object_class,
                           args.items.data(), 1);
  EXPECT_TRUE(is_array(object_get_item(vm, made, symbol_of("list"))));
}

struct recording_peer : debug_hooks {
  std::vector<std::string> events;
  void run_started(VM*, bool resume) override { events.push_back(resume ? "run!" : "run"); }
  void run_ended(VM*) override { events.push_back("end"); }
  void function_entered(VM*, value, int line, int argc) override {
    events.push_back("enter " + std::to_string(line) + " " + std::to_string(argc));
  }
  void function_left(VM*, value, int line) override {
    events.push_back("leave " + std::to_string(line));
  }
  void line_reached(VM*, int line) override { events.push_back("line " + std::to_string(line)); }
  void report_stack(VM*, int number) override {
    events.push_back("stack " + std::to_string(number));
  }
};

TEST_F(Members, DebuggerHookSeesRunsCallsAndLines) {
  tool::handle<recording_peer> peer(new recording_peer);
  value inner =
      as->assemble(".name inner\n.line 3\nAFRAME 2 0\nLINE 4\nDEBUG 2 513\nLIT 1\n.line 5\nRETURN");
  protector_t hold(vm, inner);
  value fn = function_of(".name outer\n.line 1\nAFRAME 2 0\nLINE 2\nLIT @inner\nCLOSE 0\nPUSH\n"
                         "NULL\nPUSH\nPUSH\nLIT 9\nPUSH\nCALL 3\nRETURN");
  (void)inner;
  vm->debugger = peer.ptr();
  call_function_from_native(vm, fn, vm->global_namespace(), nullptr, 0);
  vm->debugger = nullptr;
  // A call from native code enters the function, then runs it.
  std::vector<std::string> want = {"enter 1 0", "run",       "line 2",  "enter 3 1", "line 4",
                                   "stack 513", "leave 5",   "leave 1", "end"};
  EXPECT_EQ(peer->events, want);
}

}  // namespace
}  // namespace vks::testing
