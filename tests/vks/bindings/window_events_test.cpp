// Window events to script on the offscreen script view: the proposed rectangles of moving and
// sizing read back (clamped), activation kinds, tray clicks, the state change after the idle
// pass, the document's closing method, and the script log handler.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/vks/bindings/event_page.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

class Window : public EventPage {
 protected:
  void SetUp() override { load("<html><body><p id=t>x</p></body></html>"); }
  static std::string text(const gool::geom::rect_t<int>& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
};

TEST_F(Window, MovingRectangleReadBack) {
  struct row {
    const char* handler;
    const char* rectangle;  // after the event, from 10,20,109,69 (100 × 50)
  } rows[] = {
      {"function(r) { stdout.println(r.x, r.y, r.width, r.height); }", "10,20,109,69"},
      {"function(r) { r.width = 100; r.x = 3; return true; }", "3,20,102,69"},
      {"function(r) { r.width = 100; r.x = 3; return false; }", "10,20,109,69"},
      {"function(r) { r.width = 0; r.height = -5; return true; }", "10,20,10,20"},
      {"function(r) { r.width = 100000; r.x = -99999999; return true; }", "-16777216,20,-16744450,69"},
  };
  for (const row& r : rows) {
    close();
    load("<html><body></body></html>");
    run(std::string("view.on('moving', ") + r.handler + ");");
    gool::geom::rect_t<int> rect(10, 20, 109, 69);
    view->on_moving(rect);
    EXPECT_EQ(text(rect), r.rectangle) << r.handler;
  }
  EXPECT_EQ(output(), "");
  close();
  load("<html><body></body></html>");
  run("view.on('moving', function(r) { stdout.println(r.x, r.y, r.width, r.height); });");
  gool::geom::rect_t<int> rect(10, 20, 109, 69);
  EXPECT_FALSE(view->on_moving(rect));
  EXPECT_EQ(output(), "out: 10 20 100 50\n");
}

TEST_F(Window, MediaChangeReachesViewObservers) {
  run("view.on('mediachange', function() { stdout.println('media changed', this === view); });");
  EXPECT_TRUE(view->on_media_change());
  EXPECT_EQ(output(), "out: media changed true\n");
}

TEST_F(Window, SizingOffersTheSideAndAnswersTheBase) {
  run("view.on('sizing', function(r) { stdout.println(r.side, r.width); r.width = 100; return true; });");
  gool::geom::rect_t<int> rect(0, 0, 199, 99);
  view->on_sizing(8, rect);
  EXPECT_EQ(output(), "out: 8 200\n");
  EXPECT_EQ(rect.right - rect.left + 1, 100);
}

TEST_F(Window, ANonIntegerReadBackIsReportedAfterTheEvent) {
  run("view.on('moving', function(r) { r.width = 'wide'; return true; });");
  gool::geom::rect_t<int> rect(10, 20, 109, 69);
  EXPECT_TRUE(view->on_moving(rect));
  EXPECT_EQ(text(rect), "10,20,109,69");
  EXPECT_NE(output().find("err: "), std::string::npos);
}

TEST_F(Window, ActivationKinds) {
  run("view.on('activate', function(how) { stdout.println('activate', how); });");
  for (int kind : {1, 2, 0}) EXPECT_TRUE(view->on_activation(kind));
  EXPECT_EQ(output(), "out: activate true\nout: activate by-mouse\nout: activate false\n");
}

TEST_F(Window, TrayClicksOnly) {
  run("view.on('trayicon-click', function(e) { stdout.println(e.x, e.y, e.buttons); return true; });");
  EXPECT_FALSE(view->on_tray_icon({4, 5}, 2, 3));
  EXPECT_TRUE(view->on_tray_icon({4, 5}, 2, 255));
  EXPECT_EQ(output(), "out: 4 5 2\n");
}

TEST_F(Window, StateChangeAfterTheIdlePass) {
  run("view.on('statechange', function() { stdout.println('state changed'); });");
  view->on_window_state_changed();
  EXPECT_EQ(output(), "");
  view->idle();
  EXPECT_EQ(output(), "out: state changed\n");
}

TEST_F(Window, ReplacementAndSizeEvents) {
  run("view.on('replacement-start', function() { stdout.println('start'); });"
      "view.on('replacement-end', function() { stdout.println('end'); });"
      "view.on('size', function() { stdout.println('size'); });");
  view->on_enter_size_move();
  EXPECT_TRUE(view->in_size_move);
  view->on_size({150, 80});
  view->on_exit_size_move();
  EXPECT_FALSE(view->in_size_move);
  EXPECT_EQ(output(), "out: start\nout: size\nout: end\n");
}

TEST_F(Window, ClosingRefusesOnlyWithFalse) {
  struct row {
    const char* method;
    bool allowed;
  } rows[] = {
      {"function(how) { stdout.println(how); return false; }", false},
      {"function(how) { stdout.println(how); }", true},
      {"function(how) { stdout.println(how); return 0; }", true},
      {"function(how) { throw 'no'; }", true},
  };
  for (const row& r : rows) {
    run(std::string("self.closing = ") + r.method + ";");
    EXPECT_EQ(view->ask_close(view->current_document(), 1), r.allowed) << r.method;
    std::string printed = output();
    EXPECT_TRUE(printed == "out: by-code\n" || printed.find("err: ") != std::string::npos) << printed;
  }
  run("self.closing = function(how) { stdout.println(how); };");
  view->ask_close(view->current_document(), 2);
  view->ask_close(view->current_document(), 0);
  view->ask_close(view->current_document(), 7);
  EXPECT_EQ(output(), "out: by-load\nout: by-chrome\nout: undefined\n");
}

TEST_F(Window, ClosedDocumentRunsClosedAndTheViewEvents) {
  run("view.on('closing', function() { stdout.println('view closing'); });"
      "view.on('close', function() { stdout.println('view close'); });"
      "self.closed = function() { stdout.println('closed'); };");
  view->notify_unload(view->current_document());
  EXPECT_EQ(output(), "out: view closing\nout: closed\nout: view close\n");
  EXPECT_EQ(xview::namespace_of(view->current_document()), NULL_VALUE);
}

// ---- The script log handler

TEST_F(Window, LogHandlerTakesMessagesAtTheIdlePass) {
  run("var seen = [];"
      "view.logHandler(function(subsystem, severity, message, tag, extra, flag) {"
      "  seen.push(subsystem + '/' + severity + ' ' + message); return message != 'keep me'; });");
  view->debug_output(1, 2, u"silenced");
  view->debug_output(1, 0, u"keep me");
  size_t before = view->messages.size();
  EXPECT_EQ(run("var early = seen.length;"), "");
  view->idle();
  // Only the message the handler did not answer true for reaches the view's own output.
  ASSERT_EQ(view->messages.size(), before + 1);
  EXPECT_EQ(tool::string(view->messages.last().text.view()), tool::string("keep me"));
  EXPECT_EQ(run("view.logHandler(undefined); stdout.println(early, seen.join('|'));"),
            "out: 0 1/2 silenced|1/0 keep me\n");
}

TEST_F(Window, LogHandlerThatThrowsStillSeesTheNextRecord) {
  run("var seen = [];"
      "view.logHandler(function(s, v, message) { seen.push(message); if (message == 'first') throw 'bad'; return true; "
      "});");
  view->debug_output(1, 0, u"first");
  view->debug_output(1, 0, u"second");
  view->idle();
  std::string printed = run("view.logHandler(undefined); stdout.println(seen.join('|'));");
  // The error is reported and the record it was delivering goes to the view's own output.
  EXPECT_NE(printed.find("err: bad\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.substr(printed.size() - 18), "out: first|second\n") << printed;
}

TEST_F(Window, PrintingInsideTheHandlerGoesToTheViewsOwnOutput) {
  run("var calls = 0;"
      "view.logHandler(function(s, v, message) { ++calls; stdout.println('seen ' + message); return true; });");
  view->debug_output(1, 0, u"one");
  view->idle();
  view->idle();
  // The handler's own line is not queued back to it: one call, and its line is shown.
  EXPECT_EQ(output(), "out: seen one\n");
  EXPECT_EQ(run("view.logHandler(undefined); stdout.println(calls);"), "out: 1\n");
}

// The view's own output, where messages go that no handler takes.
struct captured_output : html::view_debug_output {
  std::string texts;
  int output(int, int, tool::wchars text) override {
    texts += (texts.empty() ? "" : "|") + std::string(tool::string(text).c_str());
    return 1;
  }
};

TEST_F(Window, HandlerRemovedOrReplacedDuringDeliveryStands) {
  struct row {
    const char* handler;  // runs for "first"
    const char* seen;     // what the handlers saw of "first", "second" and "third"
    const char* own;      // what reached the view's own output
  } rows[] = {
      {"function(s, v, m) { seen.push(m); view.logHandler(); return true; }", "first", "second|third"},
      {"function(s, v, m) { seen.push(m); view.logHandler(function(s, v, m) { seen.push('new ' + m); return true; });"
       " return true; }",
       "first|new second|new third", ""},
  };
  for (const row& r : rows) {
    close();
    load("<html><body></body></html>");
    tool::handle<captured_output> own(new captured_output);
    view->diagnostics.set_debug_output(own.ptr());
    run(std::string("var seen = []; view.logHandler(") + r.handler + ");");
    view->debug_output(1, 0, u"first");
    view->debug_output(1, 0, u"second");
    view->idle();
    view->debug_output(1, 0, u"third");
    view->idle();
    view->set_log_handler(UNDEFINED_VALUE);
    std::string seen = run("stdout.println(seen.join('|'));");
    view->diagnostics.set_debug_output(nullptr);
    EXPECT_EQ(seen, std::string("out: ") + r.seen + "\n") << r.handler;
    EXPECT_EQ(own->texts.substr(0, std::strlen(r.own)), r.own) << r.handler << ": " << own->texts;
  }
}

TEST_F(Window, NewHandlerGetsTheMessagesTheViewKept) {
  view->set_debug_mode(1);
  view->debug_output(1, 2, u"kept one");
  view->debug_output(1, 0, u"kept two");
  ASSERT_EQ(view->diagnostics.kept(), 2u);
  run("var seen = []; view.logHandler(function(s, v, m) { seen.push(v + ' ' + m); return true; });");
  EXPECT_EQ(view->diagnostics.kept(), 0u) << "handed over once";
  view->idle();
  EXPECT_EQ(run("view.logHandler(); stdout.println(seen.join('|'));"), "out: 2 kept one|0 kept two\n");
  view->set_debug_mode(0);
}

TEST_F(Window, ScriptPrintOutputCarriesTagAndValues) {
  run("var got = [];"
      "view.logHandler(function(s, v, message, tag, extra, flag) { got.push([s, message, tag, flag]); return true; "
      "});");
  xvm* machine = view->vm.ptr();
  value values[2] = {int_value(1), machine->new_string(u"two", 3)};
  protector_t hold(machine, values[0], values[1]);
  ASSERT_TRUE(view->log_to_handler(values, 2, symbol_of("tagged"), true));
  ASSERT_TRUE(view->log_to_handler(values, 1, UNDEFINED_VALUE, false));
  view->idle();
  EXPECT_EQ(run("view.logHandler(undefined); stdout.println(got.length, got[0][0], got[0][2], got[0][3], got[1][2]);"
                "stdout.println(got[0][1].join('/'), got[1][1].join('/'));"),
            "out: 2 3 tagged true undefined\nout: 1/two 1\n");
  // The text the view's output would get: tag, colon and blank, then the values in source form.
  view->set_log_handler(UNDEFINED_VALUE);
  run("view.logHandler(function() { return false; });");
  ASSERT_TRUE(view->log_to_handler(values, 2, symbol_of("tagged"), false));
  size_t before = view->messages.size();
  view->idle();
  ASSERT_EQ(view->messages.size(), before + 1);
  EXPECT_EQ(tool::string(view->messages.last().text.view()), tool::string("tagged: 1 \"two\"\n"));
}

}  // namespace
}  // namespace vks::testing
