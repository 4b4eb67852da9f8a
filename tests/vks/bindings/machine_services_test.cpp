// The window machine's services: debug statements to the standard output, engine values of
// wrappers both ways, the current view and document, and closures for the view's thread.
#include <atomic>
#include <thread>

#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/binding_utils.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

TEST(MachineServices, DebugStatementWritesLabelAndValues) {
  auto v = make_view(1, nullptr, 1);
  ASSERT_TRUE(load_page(v, "<html><body></body></html>"));
  // The label, ": ", then each value after a space: the compiler's source texts ("1:", " 2:")
  // plainly, the values in source form.
  EXPECT_EQ(run(v, "debug \"x\": 1, \"two\";"), "out: x:  1: 1  \"two\": \"two\"\n");
  EXPECT_EQ(run(v, "debug: [1, 2];"), "out:  [1, 2]: [1,2]\n");
  // The output itself, given the label x and the values 1 and 2 without the template flag.
  tool::handle<xvm> vm = v->vm;
  value values[] = {vm->new_string(u"x", 1), int_value(1), int_value(2)};
  EXPECT_FALSE(vm->debug_log(values, 3, "x", 0, false)) << "declines without a current view";
  vm->fixed_view = v;
  size_t before = v->messages.size();
  EXPECT_TRUE(vm->debug_log(values, 3, "x", 0, false));
  vm->fixed_view = nullptr;
  EXPECT_EQ(script_output(v, before), "out: x:  1 2\n");
  v->close();
}

TEST(MachineServices, ElementToEngineValueAndBack) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, "<html><body><p id=p>x</p></body></html>"));
  tool::handle<xvm> vm = v->vm;
  html::element* p = v->current_document()->element_by_id(u"p");
  pinned_value obj(vm, vm->wrap_element(p));
  tool::value engine = vm->unwrap_native_object(obj.get());
  EXPECT_TRUE(engine.is_resource());
  EXPECT_EQ(engine.units(), 5u);
  EXPECT_EQ(vm->wrap_engine_object(engine), obj.get());
  pinned_value text(vm, vm->wrap_node(p->child(0)));
  tool::value text_engine = vm->unwrap_native_object(text.get());
  EXPECT_EQ(text_engine.units(), 6u);
  EXPECT_EQ(vm->wrap_engine_object(text_engine), text.get());
  EXPECT_TRUE(vm->unwrap_native_object(int_value(1)).is_undefined());
  EXPECT_EQ(vm->wrap_engine_object(tool::value(3)), NULL_VALUE);
  v->close();
}

TEST(MachineServices, CurrentViewAndDocumentFollowTheRunningScript) {
  auto a = make_view(1);
  auto b = make_view(255, a);
  ASSERT_TRUE(load_page(a, "<html><body></body></html>", "file:///a.htm"));
  ASSERT_TRUE(load_page(b, "<html><body></body></html>", "file:///b.htm"));
  tool::handle<xvm> vm = a->vm;
  EXPECT_EQ(vm->current_view(), nullptr);
  EXPECT_EQ(vm->current_document(), nullptr);
  {
    auto_scope scope(vm, xview::namespace_of(b->current_document()));
    EXPECT_EQ(vm->current_document(), b->current_document());
    EXPECT_EQ(vm->current_view(), b.ptr());
  }
  {
    running_view_scope running(vm, a);
    EXPECT_EQ(vm->current_view(), a.ptr());
  }
  b->close();
  a->close();
}

TEST(MachineServices, PostWithoutViewsAnswersFalse) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, "<html><body></body></html>"));
  tool::handle<xvm> vm = v->vm;
  value ns = xview::namespace_of(v->current_document());
  pinned_value keep_ns(vm, ns);
  v->close();
  // The machine lives on without views; a script run in it posts to nobody.
  auto_scope scope(vm, keep_ns.get());
  EXPECT_FALSE(vm->post_to_view([] { return true; }));
}

TEST(MachineServices, RunOnViewFromAnotherThread) {
  auto v = make_view(1);
  tool::handle<xvm> vm = v->vm;
  EXPECT_TRUE(vm->run_on_view([] { return true; })) << "on the machine's thread: at once";
  EXPECT_FALSE(vm->run_on_view([] { return false; }));

  // Claimed: the UI thread runs it while the caller waits; the answer is the closure's.
  std::atomic<int> state{0};
  bool answer = false;
  std::thread caller([&] {
    answer = vm->run_on_view([&] {
      state = 1;
      return true;
    });
    state = 2;
  });
  for (int i = 0; i < 5000 && state != 2; ++i) {
    v->run_idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  caller.join();
  EXPECT_EQ(state, 2);
  EXPECT_TRUE(answer);

  // Abandoned: the caller runs out of time before the UI thread looks; the closure never runs.
  uint32_t saved = html::view::ui_call_limit_ms;
  html::view::ui_call_limit_ms = 20;
  std::atomic<bool> ran{false};
  bool late_answer = true;
  std::thread impatient([&] {
    late_answer = vm->run_on_view([&] {
      ran = true;
      return true;
    });
  });
  impatient.join();
  html::view::ui_call_limit_ms = saved;
  v->run_idle();
  EXPECT_FALSE(late_answer);
  EXPECT_FALSE(ran) << "an abandoned closure does not run later";
  v->close();
}

TEST(MachineServices, ColourCallsResolveAgainstTheCurrentView) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, "<html><body></body></html>"));
  tool::handle<xvm> vm = v->vm;
  // A tint call: a colour function the engine resolves, always opaque.
  pinned_value red(vm, vm->new_tuple3("tint", color_value(0x800000FF), int_value(0), UNDEFINED_VALUE));
  pinned_value other(vm, vm->new_tuple3("foo", int_value(1), int_value(2), int_value(3)));
  uint32_t word = 7;
  EXPECT_FALSE(vm->color_of(red.get(), &word));  // no view is current on this thread
  EXPECT_EQ(word, 7u);
  {
    html::current_view_scope current(v.ptr());
    ASSERT_TRUE(vm->color_of(red.get(), &word));
    EXPECT_EQ(word >> 24, 0u);  // the alpha byte inverted: opaque
    EXPECT_FALSE(vm->color_of(other.get(), &word));
  }
  v->close();
}

}  // namespace
}  // namespace vks::testing

namespace vks::testing {
namespace {

TEST(BindingUtils, OptionReadsTellMissingFromGiven) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, "<html><body></body></html>"));
  run(v,
      "var o = { yes: true, no: false, one: 1, half: 2.5, text: \"true\", nothing: null };"
      "class C {} var c = C, f = function() {};");
  tool::handle<xvm> vm = v->vm;
  value ns = xview::namespace_of(v->current_document());
  auto global = [&](const char* name) { return vector_item(find_property(vm.ptr(), ns, symbol_of(name)), pt_value); };
  pinned_value o(vm, global("o"));
  struct row {
    const char* name;
    opt_bool flag;
    int32_t number;  // get_prop_int_or with the default -7
  } rows[] = {
      {"yes", opt_bool::yes, -7},        {"no", opt_bool::no, -7},       {"one", opt_bool::absent, 1},
      {"half", opt_bool::absent, -7},    {"text", opt_bool::absent, -7}, {"nothing", opt_bool::absent, -7},
      {"missing", opt_bool::absent, -7},
  };
  for (const row& r : rows) {
    EXPECT_EQ(get_prop_bool_opt(vm.ptr(), o.get(), r.name), r.flag) << r.name;
    EXPECT_EQ(get_prop_int_or(vm.ptr(), o.get(), r.name, -7), r.number) << r.name;
  }
  EXPECT_TRUE(is_class_value(global("c")));
  EXPECT_FALSE(is_class_value(global("f")));
  EXPECT_FALSE(is_class_value(o.get()));
  v->close();
}

TEST(BindingUtils, FiveSlotFrameKeepsItsValuesAcrossCollections) {
  auto v = make_view(1);
  tool::handle<xvm> vm = v->vm;
  value slots[5] = {UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE};
  {
    // Pinned before they are filled: each allocation may collect (stress mode).
    pin_values5 hold(vm.ptr(), slots[0], slots[1], slots[2], slots[3], slots[4]);
    for (int i = 0; i < 5; ++i) slots[i] = vm->new_string(u"abcde" + i, 1);
    vm->set_stress(true);
    vm->collect_garbage();
    vm->collect_garbage();
    vm->set_stress(false);
    // Each slot was forwarded to its string's new place.
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(is_string(slots[i])) << i;
      EXPECT_EQ(string_data(slots[i])[0], u"abcde"[i]) << i;
    }
  }
  v->close();
}

}  // namespace
}  // namespace vks::testing
