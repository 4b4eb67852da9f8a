// Platform windows are script-enabled views: windows of one thread share a machine, the marker
// of the creation message gives one its own, a dialog takes its parent's, setting a window up
// gives the machine its debug mode, and destroying the first window hands console output and
// loading to the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/view/debug_mode.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/stream.h"

namespace {

class window_machine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mswin::register_child_class());
    mswin::set_window_view_maker(nullptr);
    pal::window_class cls;
    cls.name = u"machine-test-plain";
    cls.procedure = pal::default_window_procedure;
    pal::register_class(cls);
  }
  void TearDown() override {
    // A host's window has no engine procedure to tear its view down: that is done here.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if (pal::is_window(*it)) {
        if (mswin::window* w = mswin::window::from_handle(*it)) w->detach(), w->on_detach();
        pal::destroy_window(*it);
      }
    pump();
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  // An engine window made by the layer (the child class), or a host's window given a view by
  // WM_INITDIALOG with the marker in wparam.
  mswin::window* engine(pal::window_handle parent = 0) {
    pal::create_window_params c;
    c.class_name = mswin::child_class_name;
    c.style = pal::WS_POPUP, c.width = 50, c.height = 50, c.parent = parent;
    pal::window_handle h = pal::create_window(c);
    windows.push_back(h);
    return mswin::window::from_handle(h);
  }
  mswin::window* hosted(uintptr_t marker) {
    pal::create_window_params c;
    c.class_name = u"machine-test-plain";
    c.style = pal::WS_POPUP, c.width = 50, c.height = 50;
    pal::window_handle h = pal::create_window(c);
    windows.push_back(h);
    bool handled = false;
    mswin::handle_window_message(h, pal::WM_INITDIALOG, marker, 0, &handled);
    return mswin::window::from_handle(h);
  }
  std::vector<pal::window_handle> windows;
};

TEST_F(window_machine, WindowsShareAMachineUnlessMarked) {
  mswin::window* a = engine();
  mswin::window* b = engine();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->vm, b->vm);
  mswin::window* own = hosted(0xC0DADEFA);
  ASSERT_TRUE(own);
  EXPECT_NE(own->vm, a->vm);
  EXPECT_EQ(vks::xvm::current(), a->vm.ptr());
  mswin::window* unmarked = hosted(0xC0DADEFB);
  EXPECT_EQ(unmarked->vm, a->vm);
  // A window owned by the one with its own machine shares that machine.
  mswin::window* dialog = engine(own->hwnd());
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->vm, own->vm);
}

TEST_F(window_machine, DestroyingTheFirstWindowHandsTheMachineOver) {
  // A machine of its own, so that no window of another test is its first view.
  mswin::window* first = hosted(0xC0DADEFA);
  mswin::window* second = engine(first->hwnd());
  tool::handle<vks::xvm> vm = first->vm;
  ASSERT_EQ(second->vm, vm);
  ASSERT_EQ(vm->first_view, static_cast<vks::xview*>(first));
  bool handled = false;
  mswin::handle_window_message(first->hwnd(), pal::WM_DESTROY, 0, 0, &handled);
  EXPECT_EQ(vm->first_view, static_cast<vks::xview*>(second));
  EXPECT_EQ(vm->std_out, &second->std_out);
  EXPECT_EQ(vm->the_loader, static_cast<vks::loader*>(second));
  pal::destroy_window(second->hwnd());
  pump();
  EXPECT_EQ(vm->first_view, nullptr);
  EXPECT_EQ(vm->std_out, vks::blackhole_stream::instance());
  EXPECT_TRUE(vm->views.empty());
}

TEST_F(window_machine, SetupGivesTheMachineTheDebugModeOfTheOwnerOrTheParameters) {
  struct row {
    uint8_t process;  // the process-wide default
    int owner;        // the owner's own setting; -1: the window has no owner
    int32_t param;    // the debug flag of the window's own parameters
    bool expected;
  };
  const row rows[] = {
      // Without an owner the parameters decide, 255 deferring to the process-wide default.
      {1, -1, 255, true},
      {0, -1, 255, false},
      {0, -1, 1, true},
      {1, -1, 0, false},
      // With an owner its mode decides, whatever the parameters and the default say.
      {0, 1, 0, true},
      {1, 0, 1, false},
      {1, 0, 255, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.process) + " " + std::to_string(r.owner) + " " + std::to_string(r.param));
    html::set_process_debug_mode(r.process);
    mswin::window* own = hosted(0xC0DADEFA);  // made by the layer with the parameters' 255
    ASSERT_TRUE(own);
    EXPECT_EQ(own->vm->debug, r.process != 0);
    mswin::window* w = own;
    html::window_params p(html::window_frame);
    p.debug = r.param;
    if (r.owner >= 0) {
      // A window owned by that one, on its machine, after the owner's own switch.
      own->set_debug_mode(r.owner);
      EXPECT_EQ(own->vm->debug, r.owner == 1);
      w = engine(own->hwnd());
      ASSERT_TRUE(w);
      ASSERT_EQ(w->vm, own->vm);
      EXPECT_EQ(w->is_debug_mode(), r.expected) << "as the layer made it";
      p.parent = own;
    }
    w->setup(p);  // no document: only the window's state is set
    EXPECT_EQ(w->is_debug_mode(), r.expected);
    EXPECT_EQ(own->vm->debug, r.expected);
  }
  // A window's own switch reaches its machine at once.
  mswin::window* w = hosted(0xC0DADEFA);
  w->set_debug_mode(1);
  EXPECT_TRUE(w->vm->debug);
  w->set_debug_mode(0);
  EXPECT_FALSE(w->vm->debug);
  html::set_process_debug_mode(0);
}

}  // namespace
