// The window machine and its views: which machine a view takes, the console streams and loader
// that follow the oldest view, the debug flag, the feature test and what a closed view leaves.
#include "html/view/debug_mode.h"
#include "tool/async/dispatch.h"
#include "tool/async/entity.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/view_class.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

TEST(WindowMachine, ViewsShareUnlessTheyAskForTheirOwn) {
  auto a = make_view();
  auto b = make_view();
  EXPECT_EQ(a->vm, b->vm);
  EXPECT_EQ(xvm::current(), a->vm.ptr());
  // 0, 255 and -1 all share; any other value gives a machine of the view's own.
  auto zero = make_view(0);
  auto minus_one = make_view(0xFFFFFFFFu);
  EXPECT_EQ(zero->vm, a->vm);
  EXPECT_EQ(minus_one->vm, a->vm);
  auto own = make_view(1);
  EXPECT_NE(own->vm, a->vm);
  EXPECT_EQ(xvm::current(), a->vm.ptr()) << "a machine of its own does not become the thread's";
  // A dialog of the window with its own machine takes that machine, not the thread's.
  auto dialog = make_view(255, own);
  EXPECT_EQ(dialog->vm, own->vm);
  ASSERT_EQ(a->vm->views.size(), 4u);
  EXPECT_EQ(a->vm->views[0], a.ptr());
  EXPECT_EQ(a->vm->views[3], minus_one.ptr());
  for (auto* v : {dialog.ptr(), own.ptr(), minus_one.ptr(), zero.ptr(), b.ptr(), a.ptr()}) v->close();
}

// Work under way on the thread's dispatcher until something closes it.
struct running_work : tool::async::entity {
  explicit running_work(tool::async::dispatch* d) : entity(d) {}
  bool closed = false;
  void close() override { closed = true; }
  bool active() override { return !closed; }
  bool finished() override { return closed; }
};

TEST(WindowMachine, AMachineGoingAwayLeavesTheThreadsOtherWorkRunning) {
  auto window = make_view();
  tool::handle<running_work> work(new running_work(tool::async::dispatch::current(true)));
  // A dialog with a machine of its own closes: the thread's other window and its work go on.
  auto dialog = make_view(1);
  ASSERT_NE(dialog->vm, window->vm);
  ASSERT_EQ(dialog->vm->ref_count(), 1) << "closing the dialog releases its machine's last reference";
  dialog->close();
  ASSERT_FALSE(dialog->vm);
  EXPECT_FALSE(work->closed);
  window->close();
  work->close();
}

TEST(WindowMachine, ConsoleAndLoaderFollowTheOldestView) {
  auto first = make_view();
  auto second = make_view();
  tool::handle<xvm> vm = first->vm;
  ASSERT_TRUE(load_page(first, "<html><body></body></html>"));
  ASSERT_TRUE(load_page(second, "<html><body></body></html>"));
  EXPECT_EQ(vm->first_view, first.ptr());
  EXPECT_EQ(vm->the_loader, static_cast<loader*>(first.ptr()));

  EXPECT_EQ(run(second, "stdout.println('from the second window');"), "");
  EXPECT_EQ(script_output(first), "out: from the second window\n") << "output goes to the first view";

  first->close();
  EXPECT_EQ(vm->first_view, second.ptr());
  EXPECT_EQ(second->console_owner, 1);
  EXPECT_EQ(vm->the_loader, static_cast<loader*>(second.ptr()));
  EXPECT_EQ(run(second, "stdout.println('now here'); stderr.println('and errors');"),
            "out: now here\nerr: and errors\n");

  second->close();
  EXPECT_EQ(vm->first_view, nullptr);
  EXPECT_EQ(vm->the_loader, static_cast<loader*>(vm.ptr()));
  EXPECT_EQ(vm->std_out, blackhole_stream::instance());
  EXPECT_EQ(vm->std_err, blackhole_stream::instance());
  EXPECT_TRUE(vm->views.empty());
}

TEST(WindowMachine, FirstViewsParametersSetTheDebugFlag) {
  struct row {
    uint8_t process;
    int32_t param;
    bool expected;
  } rows[] = {{0, 255, false}, {1, 255, true}, {0, 1, true}, {1, 0, false}};
  for (const row& r : rows) {
    html::set_process_debug_mode(r.process);
    auto v = make_view(1, nullptr, r.param);
    EXPECT_EQ(v->vm->debug, r.expected) << int(r.process) << " " << r.param;
    // A later view of the machine changes it only through set_debug_mode.
    auto later = make_view(255, v, r.expected ? 0 : 1);
    EXPECT_EQ(v->vm->debug, r.expected);
    later->set_debug_mode(r.expected ? 0 : 1);
    EXPECT_EQ(v->vm->debug, !r.expected);
    later->close();
    v->close();
  }
  html::set_process_debug_mode(0);
}

TEST(WindowMachine, FeatureTestReadsTheMachinesFlags) {
  auto v = make_view(1);
  v->vm->features = feature_file_io;
  EXPECT_TRUE(v->is_feature_enabled(feature_file_io));
  EXPECT_FALSE(v->is_feature_enabled(feature_socket_io));
  EXPECT_TRUE(v->is_feature_enabled(feature_socket_io | feature_file_io));
  v->close();
  EXPECT_FALSE(v->is_feature_enabled(feature_file_io)) << "no machine after detach";
  tool::handle<html::offscreen_view> plain(new html::offscreen_view(nullptr, {10, 10}, {96, 96}));
  EXPECT_FALSE(plain->is_feature_enabled(feature_file_io));
}

TEST(WindowMachine, WindowOptionsReachTheMachine) {
  auto v = make_view(1);
  v->set_machine_option(8, feature_socket_io);
  EXPECT_TRUE(v->is_feature_enabled(feature_socket_io));
  EXPECT_FALSE(v->is_feature_enabled(feature_file_io));
  v->set_machine_option(10, 1);
  EXPECT_TRUE(v->vm->debug);
  EXPECT_EQ(v->debug_mode, 1);
  v->set_machine_option(10, 0);
  EXPECT_FALSE(v->vm->debug);
  v->set_machine_option(13, 0);
  EXPECT_TRUE(v->is_feature_enabled(feature_socket_io)) << "other options change nothing";
  v->close();
}

TEST(WindowMachine, ClosedViewLeavesObjectsThatFindNoView) {
  auto keeper = make_view(1);
  auto v = make_view(255, keeper);
  tool::handle<xvm> vm = v->vm;
  pinned_value view_obj(vm, v->view_object.get());
  pinned_value event_obj(vm, v->event_object.get());
  EXPECT_EQ(view_of(vm, view_obj.get()), v.ptr());
  v->close();
  EXPECT_EQ(view_of(vm, view_obj.get()), nullptr);
  EXPECT_EQ(native_pointer(view_obj.get()), 0u);
  EXPECT_EQ(native_pointer(event_obj.get()), 0u) << "the Event object no longer reaches the view";
  string_stream out;
  print_value(vm, event_obj.get(), &out, 0);
  EXPECT_EQ(tool::string(out.to_string().view()), tool::string("[event:unknown]"));
  keeper->close();
}

TEST(WindowMachine, ViewNeverDetachedLeavesTheMachineOnDestruction) {
  auto keeper = make_view(1);
  tool::handle<xvm> vm = keeper->vm;
  {
    auto never_closed = make_view(255, keeper);
    EXPECT_EQ(vm->views.size(), 2u);
  }
  ASSERT_EQ(vm->views.size(), 1u);
  EXPECT_EQ(vm->views[0], keeper.ptr());
  vm->collect_garbage();  // the root hook walks only live views
  keeper->close();
}

TEST(WindowMachine, ClosedViewsObjectAnswersAsClosed) {
  auto keeper = make_view(1);
  ASSERT_TRUE(load_page(keeper, "<html><body></body></html>"));
  auto v = make_view(255, keeper);
  tool::handle<xvm> vm = v->vm;
  value ns = xview::namespace_of(keeper->current_document());
  vm->set_prop(ns, symbol_of("oldView"), v->view_object.get());
  EXPECT_EQ(run(keeper, "stdout.println(oldView.logHandler(function() {}));"), "out: true\n");
  v->close();
  EXPECT_EQ(run(keeper, "stdout.println(oldView.logHandler(function() {}));"), "out: false\n");
  // A method the table lacks goes to the window's behaviours; a closed view refuses it.
  EXPECT_EQ(run(keeper, "try { oldView.noSuchMethod(); } catch (e) { stdout.println(e.message); }"),
            "out: view is already closed\n");
  keeper->close();
}

}  // namespace
}  // namespace vks::testing
