// The View object of an engine window on the headless window layer: box against rectangles worked
// out by hand (a decorated window, minimised too), the move forms, display and state, the pickers
// through the chooser hook, monitors, the tray icon, the window abilities, the view list
// without the views of another machine, and the objects a destroyed window leaves to script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mswin/window_proc.h"
#include "pal/window/file_dialogs.h"
#include "pal/window/monitors.h"
#include "pal/window/tray_icon.h"
#include "tests/mswin/script_console.h"
#include "tests/mswin/window_fixture.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace {

using window_test::engine_window;
using window_test::recording_window;

class view_script : public engine_window {
 protected:
  void SetUp() override {
    engine_window::SetUp();
    pal::set_headless_frame_extents({4, 24, 4, 4});
  }
  void TearDown() override {
    pal::set_headless_frame_extents({});
    pal::set_file_chooser_hook(nullptr);
    engine_window::TearDown();
  }
  // A decorated frame window whose client area is 200 x 100 at (100, 50).
  recording_window* window(uint32_t style = pal::WS_OVERLAPPEDWINDOW | pal::WS_VISIBLE) {
    recording_window* w = make(html::WINDOW_TYPE_FRAME, style);
    w->set_machine_option(8, vks::feature_file_io | vks::feature_sys_info | vks::feature_eval);
    return w;
  }
  static std::string run(mswin::window* w, const std::string& text, mswin::window* console = nullptr) {
    return mswin_test::run_script(w, text, console);
  }
  static std::string rect_of(mswin::window* w, const char* args) {
    return run(w, std::string("var (a, b, c, d) = view.box(") + args + "); stdout.println(a, b, c, d);");
  }
};

TEST_F(view_script, BoxGivesInclusiveRectanglesOfTheWindowAndItsClientArea) {
  recording_window* w = window();
  // Window rectangle: the client area (100, 50)-(299, 149) grown by 4, 24, 4, 4.
  struct row {
    const char* script;
    const char* expected;
  };
  const row rows[] = {
      {"stdout.println(view.box());", "0"},
      {"stdout.println(view.box(#width), view.box(#height));", "200 100"},
      {"stdout.println(view.box(#right, #client, #screen), view.box(#bottom, #border, #screen));", "299 153"},
      {"stdout.println(view.box(#width, #border), view.box(#left, #border));", "208 -4"},
      {"var (a, b, c, d) = view.box(#rect, #border, #screen); stdout.println(a, b, c, d);", "96 26 303 153"},
      {"var (a, b, c, d) = view.box(#rect, #border); stdout.println(a, b, c, d);", "-4 -24 203 103"},
      {"var (a, b, c, d) = view.box(#rect, #client, #screen); stdout.println(a, b, c, d);", "100 50 299 149"},
      {"var (a, b, c, d) = view.box(#rectw, #client, #screen); stdout.println(a, b, c, d);", "100 50 200 100"},
      {"var (a, b, c, d) = view.box(#rect, #client); stdout.println(a, b, c, d);", "0 0 199 99"},
      {"var (a, b, c, d) = view.box(#rect, #margin, #screen); stdout.println(a, b, c, d);", "0 0 199 99"},
      {"var (a, b, c, d) = view.box(#rect, #nothing, #screen); stdout.println(a, b, c, d);", "100 50 299 149"},
      {"stdout.println(view.box(#nothing), view.box(#right, #client, #nowhere));", "0 199"},
      {"var (a, b) = view.box(#position, #border, #screen); stdout.println(a, b);", "96 26"},
      {"var (a, b) = view.box(#dimension, #border, #screen); stdout.println(a, b);", "208 128"},
      {"stdout.println(view.box(#client));", "undefined"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.script);
    EXPECT_EQ(run(w, r.script), std::string(r.expected) + "\n");
  }
}

TEST_F(view_script, AMinimisedWindowAnswersItsRestoredPlacement) {
  recording_window* w = window();
  EXPECT_EQ(run(w, "view.state = View.WINDOW_MINIMIZED; stdout.println(view.state);"), "2\n");
  EXPECT_EQ(rect_of(w, "#rect, #border, #screen"), "96 26 303 153\n");
  EXPECT_EQ(rect_of(w, "#rect, #client, #screen"), "100 50 299 149\n");
  EXPECT_EQ(run(w, "view.state = View.WINDOW_SHOWN; stdout.println(view.state);"), "1\n");
}

TEST_F(view_script, MoveFormsPlaceTheWindowOrItsClientArea) {
  recording_window* w = window();
  struct row {
    const char* move;
    const char* border;
    const char* client;
  };
  const row rows[] = {
      {"view.move(10, 20)", "10 20 217 147", "14 44 213 143"},
      {"view.move(10, 20, true)", "6 -4 213 123", "10 20 209 119"},
      {"view.move(10, 20, 300, 150)", "10 20 309 169", "14 44 305 165"},
      {"view.move(10, 20, 300, 150, true)", "6 -4 313 173", "10 20 309 169"},
      {"view.windowMove(30, 40, 1, 2, 3, 4)", "30 40 337 217", "34 64 333 213"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.move);
    EXPECT_EQ(run(w, std::string("stdout.println(") + r.move + ");"), "true\n");
    EXPECT_EQ(rect_of(w, "#rect, #border, #screen"), std::string(r.border) + "\n");
    EXPECT_EQ(rect_of(w, "#rect, #client, #screen"), std::string(r.client) + "\n");
  }
}

TEST_F(view_script, DisplayAndStateShowAndHideTheWindow) {
  recording_window* w = window();
  EXPECT_EQ(run(w, "view.display(); stdout.println(view.state);"), "4\n");
  EXPECT_EQ(run(w, "view.display(#show); stdout.println(view.state);"), "1\n");
  EXPECT_EQ(run(w, "view.display(#hide, #slide, #from-left, 300); stdout.println(view.state);"), "4\n");
  EXPECT_EQ(run(w, "view.display(#show, #blend); stdout.println(view.state);"), "1\n");
  EXPECT_EQ(run(w, "view.state = View.WINDOW_MAXIMIZED; stdout.println(view.state);"), "3\n");
  EXPECT_EQ(run(w, "try { view.state = \"big\"; } catch (e) { stdout.println(e.message); }"),
            "Wrong type - String(\"big\"), expected instance of integer\n");
}

TEST_F(view_script, DoEventStepsTheLoopAndAQuitEndsTheScriptAndIsPostedAgain) {
  recording_window* w = window();
  pump();
  EXPECT_EQ(run(w, "stdout.println(view.doEvent(#nowait), view.doEvent(#all));"), "true true\n");
  pal::post_message(w->hwnd(), pal::WM_NULL, 0, 0);
  EXPECT_EQ(run(w, "stdout.println(view.doEvent(#wait));"), "true\n");
  pal::post_quit(7);
  EXPECT_EQ(run(w, "view.doEvent(); stdout.println(\"after\");"), "");
  pal::message m;
  ASSERT_TRUE(pal::peek_message(m, 0, pal::WM_QUIT, pal::WM_QUIT, pal::PM_REMOVE));
  EXPECT_EQ(m.wparam, 7u);
  // No asynchronous work is left: the I/O-only step ends the script too.
  EXPECT_EQ(run(w, "view.doEvent(#onlyIO); stdout.println(\"after\");"), "");
}

TEST_F(view_script, PickersAnswerThroughTheChooserHook) {
  recording_window* w = window();
  std::vector<pal::file_chooser_setup> asked;
  std::vector<std::string> answer;
  bool cancel = false;
  pal::set_file_chooser_hook([&](const pal::file_chooser_setup& shown, std::vector<std::string>& chosen) {
    asked.push_back(shown);
    chosen = answer;
    return !cancel;
  });
  answer = {"/srv/one.txt"};
  EXPECT_EQ(
      run(w, "stdout.println(view.selectFile(#open, \"Text|*.txt\", \"txt\", \"file:///srv/start/x.txt\", \"Pick\"));"),
      "file:///srv/one.txt\n");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, pal::chooser_kind::open);
  EXPECT_EQ(asked[0].title, "Pick");
  EXPECT_EQ(asked[0].folder, "/srv/start");
  EXPECT_EQ(asked[0].name, "x.txt");
  ASSERT_EQ(asked[0].filters.size(), 1u);
  EXPECT_EQ(asked[0].filters[0].name, "Text");
  EXPECT_EQ(asked[0].filters[0].patterns, std::vector<std::string>{"*.txt"});
  answer = {"/srv/a.txt", "/srv/b.txt"};
  EXPECT_EQ(run(w, "var r = view.selectFile(#open-multiple); stdout.println(r.length, r[0], r[1]);"),
            "2 file:///srv/a.txt file:///srv/b.txt\n");
  EXPECT_TRUE(asked.back().select_multiple);
  answer = {"/srv/only.txt"};
  EXPECT_EQ(run(w, "stdout.println(typeof view.selectFile(#open-multiple));"), "string\n");
  answer = {"/srv/saved"};
  EXPECT_EQ(run(w, "stdout.println(view.selectFile(#save));"), "file:///srv/saved.html\n");
  EXPECT_EQ(asked.back().kind, pal::chooser_kind::save);
  size_t shown = asked.size();
  EXPECT_EQ(run(w, "stdout.println(view.selectFile(#open, \"\"));"), "undefined\n");
  EXPECT_EQ(asked.size(), shown);  // an empty filter shows no chooser
  cancel = true;
  EXPECT_EQ(run(w, "stdout.println(view.selectFile(#open), view.selectFolder());"), "undefined undefined\n");
  cancel = false;
  answer = {"/srv/folder"};
  EXPECT_EQ(run(w, "stdout.println(view.selectFolder());"), "file:///srv/folder\n");
  EXPECT_EQ(asked.back().kind, pal::chooser_kind::folder);
  EXPECT_EQ(asked.back().title, "Select folder...");
}

TEST_F(view_script, MonitorsComeFromTheWindowLayer) {
  pal::monitor_info a, b;
  a.bounds = {0, 0, 1920, 1080}, a.work_area = {0, 0, 1920, 1040}, a.primary = true, a.model = u"Left";
  b.bounds = {1920, 0, 3200, 1024}, b.work_area = {1920, 0, 3200, 1000};
  pal::set_headless_monitors({a, b});
  recording_window* w = window();
  EXPECT_EQ(run(w, "stdout.println(view.screens, view.screen);"), "2 0\n");
  EXPECT_EQ(run(w, "var (l, t, r, b) = view.screenBox(1, #workarea); stdout.println(l, t, r, b);"),
            "1920 0 3199 999\n");
  EXPECT_EQ(
      run(w, "stdout.println(view.screenBox(#device), view.screenBox(#isPrimary), view.screenBox(1, #isPrimary));"),
      "Left true false\n");
  // A copy of a monitor is taken only with system information, as an Image; a monitor that is not
  // there answers undefined, a refused or failed copy null.
  EXPECT_EQ(run(w, "stdout.println(view.screenBox(#snapshot) instanceof Image, view.screenBox(9, #snapshot));"),
            "true undefined\n");
  w->set_machine_option(8, vks::feature_file_io | vks::feature_eval);
  EXPECT_EQ(run(w, "stdout.println(view.screenBox(#snapshot), view.screenBox(1, #snapshot));"), "null null\n");
  w->set_machine_option(8, vks::feature_file_io | vks::feature_sys_info | vks::feature_eval);
  run(w, "view.move(2000, 10);");
  EXPECT_EQ(run(w, "stdout.println(view.screen, view.screenBox(#frame, #width));"), "1 1280\n");
  pal::set_headless_monitors({});
}

TEST_F(view_script, WindowAbilitiesAndLimitsReadBackWhatWasSet) {
  recording_window* w = window();
  struct row {
    const char* script;
    const char* expected;
  };
  const row rows[] = {
      {"stdout.println(view.minSize, view.maxSize);", "undefined undefined"},
      {"view.minSize = 300; var (a, b) = view.minSize; stdout.println(a, b);", "300 300"},
      {"view.windowMaxSize = 900; var (a, b) = view.windowMaxSize; stdout.println(a, b);", "900 900"},
      {"view.minSize = (320, 240); var (a, b) = view.minSize; stdout.println(a, b);", "320 240"},
      {"try { view.minSize = (330, \"x\"); } catch (e) { stdout.println(e.message); }",
       "Wrong type - String(\"x\"), expected instance of integer"},
      {"view.maxSize = (800, \"x\"); var (a, b) = view.maxSize; stdout.println(a, b);", "800 1"},
      {"try { view.minSize = \"x\"; } catch (e) { stdout.println(e.message); }",
       "Wrong type - String(\"x\"), expected instance of integer"},
      {"view.isTopmost = true; stdout.println(view.isTopmost, view.windowTopmost);", "true true"},
      {"view.windowTopmost = false; stdout.println(view.isTopmost);", "false"},
      {"try { view.isTopmost = 1; } catch (e) { stdout.println(e.message); }",
       "Wrong type - Integer(1), expected instance of boolean"},
      {"view.windowEnabled = false; stdout.println(view.windowEnabled);", "false"},
      {"view.windowEnabled = true; stdout.println(view.windowEnabled);", "true"},
      {"view.aspectRatio = 2; stdout.println(view.aspectRatio, view.windowAspectRatio);", "2.000000 2.000000"},
      {"view.aspectRatio = \"none\"; stdout.println(view.aspectRatio);", "null"},
      {"view.caption = \"Title\"; view.caption = 5; stdout.println(view.caption, view.windowCaption);", "Title Title"},
      {"stdout.println(view.blurBehind);", "undefined"},
      {"view.blurBehind = #dark; stdout.println(view.blurBehind, view.windowBlurbehind);", "dark dark"},
      {"view.blurBehind = #purple; stdout.println(view.blurBehind);", "undefined"},
      {"try { view.blurBehind = \"dark\"; } catch (e) { stdout.println(e.message); }",
       "Wrong type - String(\"dark\"), expected instance of symbol"},
      {"view.windowFrame = #solid; stdout.println(view.windowFrame); view.windowFrame = 3; "
       "stdout.println(view.windowFrame);",
       "solid\nsolid"},
      {"view.windowResizePolicy = 7; stdout.println(view.windowResizePolicy);", "0"},
      {"try { view.windowResizePolicy = \"x\"; } catch (e) { stdout.println(e.message); }",
       "Wrong type - String(\"x\"), expected instance of integer"},
      {"stdout.println(view.backendName, view.backend);", "{unknown} 0"},
      {"view.animationsEnabled = 0; stdout.println(view.animationsEnabled); view.animationsEnabled = 1;", "false"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.script);
    EXPECT_EQ(run(w, r.script), std::string(r.expected) + "\n");
  }
  gool::geom::point_t<int> size;
  ASSERT_TRUE(w->min_track_size(size));
  EXPECT_EQ(size, (gool::geom::point_t<int>{320, 240}));
  EXPECT_TRUE(std::isinf(w->aspect_ratio()));
}

TEST_F(view_script, TrayIconTakesTextAndAnswersItsPlace) {
  recording_window* w = window();
  EXPECT_EQ(run(w, "stdout.println(view.trayIcon({}), view.trayIcon(#other), view.trayIcon(#place));"),
            "false false false\n");
  EXPECT_EQ(run(w, "stdout.println(view.trayIcon({text: \"Tip\"}));"), "true\n");
  pal::tray_icon_record record;
  ASSERT_TRUE(pal::tray_icon_record_of(w->hwnd(), 0, record));
  EXPECT_TRUE(record.present);
  EXPECT_EQ(record.tip, u"Tip");
  EXPECT_EQ(run(w, "stdout.println(view.trayIcon(#remove));"), "true\n");
  ASSERT_TRUE(pal::tray_icon_record_of(w->hwnd(), 0, record));
  EXPECT_FALSE(record.present);
}

TEST_F(view_script, AnImageBecomesTheWindowIcon) {
  recording_window* w = window();
  EXPECT_EQ(run(w, "stdout.println(view.windowIcon); view.windowIcon = new Image(32, 16, function(g) {});"
                   "stdout.println(view.windowIcon.width, view.windowIcon.height);"),
            "null\n32 16\n");
  ASSERT_NE(w->icon(), nullptr);
  EXPECT_EQ(w->icon()->size(), (gool::geom::point_t<int>{32, 16}));
  EXPECT_EQ(run(w, "view.windowIcon = null; stdout.println(view.windowIcon);"), "null\n");
}

TEST_F(view_script, TheViewListHoldsNullForViewsOfAnotherMachine) {
  recording_window* a = window();
  recording_window* b = window();
  // A window given its own machine by the creation marker.
  pal::create_window_params c;
  c.class_name = u"engine-window-test";
  c.style = pal::WS_POPUP, c.width = 50, c.height = 50;
  pal::window_handle h = pal::create_window(c);
  made.push_back(h);
  bool handled = false;
  mswin::handle_window_message(h, pal::WM_INITDIALOG, 0xC0DADEFA, 0, &handled);
  mswin::window* own = mswin::window::from_handle(h);
  ASSERT_TRUE(own);
  ASSERT_NE(own->vm, a->vm);
  html::window_params p(html::WINDOW_TYPE_FRAME);
  std::string markup = "<html><body>own</body></html>";
  p.html = tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size());
  p.url = tool::string("about:own");
  ASSERT_TRUE(own->setup(p));
  size_t count = html::view::snapshot_all().size();
  std::string mine = run(a,
                         "var n = 0, same = 0, none = 0; for (var v in view.all) { ++n; if (v === null) ++none; "
                         "else if (v instanceof View) ++same; } stdout.println(n, same, none);");
  EXPECT_EQ(mine, std::to_string(count) + " 2 " + std::to_string(count - 2) + "\n");
  EXPECT_EQ(run(b, "stdout.println(view.all.indexOf(view) >= 0, view.parent);", a), "true null\n");
  // A parent of this machine is its View object; one of another machine is no value here.
  b->set_parent_view(a);
  EXPECT_EQ(run(b, "stdout.println(view.parent instanceof View, view.parent === view);", a), "true false\n");
  own->set_parent_view(a);
  EXPECT_EQ(run(own, "stdout.println(view.parent);"), "null\n");
}

TEST_F(view_script, ADestroyedWindowsObjectsAnswerAsClosed) {
  recording_window* keeper = window();
  recording_window* gone = window();
  ASSERT_EQ(gone->vm, keeper->vm);
  // The keeper's document holds the other window's View and Event objects.
  tool::handle<vks::xvm> vm = keeper->vm;
  vks::value ns = vks::xview::namespace_of(keeper->current_document());
  vm->set_prop(ns, vks::symbol_of("oldView"), gone->view_object.get());
  vm->set_prop(ns, vks::symbol_of("oldEvent"), gone->event_object.get());
  EXPECT_EQ(run(keeper, "stdout.println(oldView.update(), oldView.logHandler(function() {}), oldView.screen);"),
            "undefined true 0\n");

  bool handled = false;
  mswin::handle_window_message(gone->hwnd(), pal::WM_DESTROY, 0, 0, &handled);
  EXPECT_EQ(gone->vm, nullptr);
  ASSERT_EQ(vm->first_view, static_cast<vks::xview*>(keeper));

  // The methods marked as needing their window raise; every other member answers without one.
  const char* const raising[] = {
      "oldView.update()",          "oldView.display(#show)",   "oldView.doEvent(#nowait)",
      "oldView.mediaVar(\"x\")",   "oldView.cursorLocation()", "oldView.trayIcon(#place)",
      "oldView.screenBox(#frame)", "oldView.noSuchMethod()",   "oldView.screen",
  };
  for (const char* call : raising) {
    SCOPED_TRACE(call);
    EXPECT_EQ(run(keeper, std::string("try { var r = ") + call +
                              "; stdout.println(\"answered\", r); } catch (e) { stdout.println(e.message); }"),
              "view is already closed\n");
  }
  struct row {
    const char* script;
    const char* expected;
  };
  const row answering[] = {
      {"stdout.println(oldView.box(#width), oldView.selectFile(#open, \"All|*.*\"));", "undefined undefined"},
      {"stdout.println(oldView.logHandler(function() {}), oldView.close());", "false undefined"},
      {"stdout.println(oldView.root, oldView.parent, oldView.state, oldView.focus);", "null null null null"},
      {"stdout.println(oldView.caption, oldView.windowIsActive);", "undefined undefined"},
      {"oldView.caption = \"ignored\"; stdout.println(oldView instanceof View, oldView === view);", "true false"},
      // The kept Event object no longer reaches its window.
      {"stdout.println(oldEvent.type, oldEvent.preventDefault(), \"\" + oldEvent);",
       "undefined undefined [event:unknown]"},
  };
  for (const row& r : answering) {
    SCOPED_TRACE(r.script);
    EXPECT_EQ(run(keeper, r.script), std::string(r.expected) + "\n");
  }
  EXPECT_EQ(run(keeper, "stdout.println(view.caption === undefined, view.update());"), "false undefined\n")
      << "the keeper's own View object still has its window";
}

}  // namespace

namespace {

TEST_F(view_script, AClosedViewsObjectAnswersUndefinedOrRaisesAsEachMethodSays) {
  recording_window* a = window();
  recording_window* b = window();
  run(a, "Velkin.kept = view.all.filter(:v: v !== view && v !== null)[0];");
  EXPECT_EQ(run(b, "stdout.println(Velkin.kept === view);", a), "true\n");
  pal::window_handle h = b->hwnd();
  b->detach();
  b->on_detach();
  pal::destroy_window(h);
  pump();
  const char* rows[][2] = {
      {"try { Velkin.kept.update(); } catch (e) { stdout.println(e.message); }", "view is already closed"},
      {"try { Velkin.kept.doEvent(); } catch (e) { stdout.println(e.message); }", "view is already closed"},
      {"try { Velkin.kept.screen; } catch (e) { stdout.println(e.message); }", "view is already closed"},
      {"stdout.println(Velkin.kept.selectFile(#open), Velkin.kept.box(), Velkin.kept.close());",
       "undefined undefined undefined"},
      {"stdout.println(Velkin.kept.state, Velkin.kept.root, Velkin.kept.caption, Velkin.kept.logHandler());",
       "null null undefined false"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r[0]);
    EXPECT_EQ(run(a, r[0]), std::string(r[1]) + "\n");
  }
}

TEST_F(view_script, CloseAsksTheDocumentThroughTheWindowsCloseMessage) {
  recording_window* w = window();
  run(w, "self.closing = function(how) { stdout.println(\"closing\", how); return false; };");
  EXPECT_EQ(run(w, "view.close(5); stdout.println(\"asked\");"), "asked\n");
  std::vector<pal::message> closes = take(w->hwnd(), pal::WM_CLOSE);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].wparam, uintptr_t(w->hwnd()));  // the engine's own close
  EXPECT_EQ(w->return_value.get(), vks::int_value(5));
}

}  // namespace
