// The Event object's members on the offscreen script view: what they read during a delivery,
// group-checked rows, the setters and their errors, everything undefined outside a delivery and
// after the window has gone, and its printed form.
#include <gtest/gtest.h>

#include <string>

#include "html/view/event_classes.h"
#include "tests/vks/bindings/event_page.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

class Members : public EventPage {
 protected:
  void SetUp() override {
    load("<html><body><div id=c><p id=t>x</p></div></body></html>");
    run("var t = $(#t), c = $(#c), kept = null;");
  }
  // What `expression` reads in the bubbling pass of a mouse event of that code on p#t.
  std::string during_mouse(const char* expression, int code = 4, int buttons = 1, int keys = 0) {
    run(std::string("t.onMouse = function(evt) { if (!evt.sinking) stdout.println(") + expression + "); };");
    return run("Test.mouse(t, " + std::to_string(code) + ", " + std::to_string(buttons) + ", " +
               std::to_string(keys) + ");");
  }
};

TEST_F(Members, ReadDuringAMouseDelivery) {
  struct row {
    const char* expression;
    const char* printed;
  } rows[] = {
      {"evt.type, evt.sinking, evt.group", "out: 4 false onMouse\n"},
      {"evt.target, evt.source, evt.xView, evt.yView", "out: <p#t> null 5 6\n"},
      {"evt.buttons, evt.mainButton, evt.propButton", "out: 1 true false\n"},
      {"evt.keyCode, evt.ctrlKey, evt.shiftKey, evt.altKey, evt.isTouch", "out: 0 false false false false\n"},
      {"evt.wheelDelta, evt.deltaX, evt.scrollAxis, evt.dragging, evt.draggingDataType", "out: undefined undefined undefined null undefined\n"},
      {"evt.reason, evt.flags, evt.cancel, evt.command, evt.cursor, evt.draggingMode", "out: 0 0 false  undefined 0\n"},
      {"evt", "out: [event:#onMouse]\n"},
      {"evt === Event, evt instanceof Event", "out: false true\n"},
  };
  for (const row& r : rows) EXPECT_EQ(during_mouse(r.expression), r.printed) << r.expression;
  // Element coordinates are relative to the target; root coordinates to the document's origin.
  gool::geom::point_t<int> origin = element("t")->local_to_view(view, {0, 0});
  EXPECT_EQ(during_mouse("evt.x, evt.y, evt.xRoot, evt.yRoot"),
            "out: " + std::to_string(5 - origin.x) + " " + std::to_string(6 - origin.y) + " 5 6\n");
  EXPECT_EQ(during_mouse("evt.ctrlKey, evt.shiftKey, evt.altKey, evt.commandKey", 4, 0, 1 | 4 | 0x10),
            "out: true false true true\n");
  // The sinking pass reads the SINKING flag in the code word.
  run("t.onMouse = function(evt) { if (evt.sinking) stdout.println(evt.type, evt.type == (Event.MOUSE_DOWN | Event.SINKING)); };");
  EXPECT_EQ(run("Test.mouse(t, Event.MOUSE_DOWN);"), "out: 32772 true\n");
}

TEST_F(Members, WheelDeltas) {
  // The button word carries the horizontal delta in its high half, the vertical in its low half.
  int word = (32 << 16) | (0xFFFF & -48);
  const char* read = "evt.wheelDelta.toInteger(), (function() { var (h, v) = evt.wheelDeltas; return h.toInteger() + ' ' + v.toInteger(); })()";
  EXPECT_EQ(during_mouse(read, 6, word), "out: -3 32 -48\n");
  EXPECT_EQ(during_mouse(read, 6, word, 2), "out: -3 -48 32\n");  // shift swaps them
  EXPECT_EQ(during_mouse("evt.wheelDelta, evt.wheelDeltas", 4, word), "out: undefined undefined\n");
}

TEST_F(Members, SettersChangeTheEventInPlace) {
  struct row {
    const char* expression;
    const char* printed;
  } rows[] = {
      {"(evt.cancel = true, evt.cancel = false, evt.cancel)", "out: true\n"},
      {"(evt.keyCode = 65, evt.keyCode)", "out: 0\n"},  // not a key event: ignored
      {"(evt.reason = 7, evt.reason)", "out: 0\n"},      // mouse events keep no reason
      {"(evt.source = c, evt.source)", "out: null\n"},   // nor a source
      {"(evt.cursor = 'pointer', evt.cursor)", "out: undefined\n"},
      {"(evt.dragging = c, evt.dragging)", "out: <div#c>\n"},
      {"(evt.draggingMode = 2, evt.draggingMode)", "out: 2\n"},
      {"(evt.data = {a: 1}, evt.data.a)", "out: 1\n"},
      {"(evt.preventDefault(), evt.type)", "out: 65540\n"},
  };
  for (const row& r : rows) EXPECT_EQ(during_mouse(r.expression), r.printed) << r.expression;
}

TEST_F(Members, SetterErrors) {
  struct row {
    const char* statement;
    const char* message;
  } rows[] = {
      {"evt.reason = 'x'", "Wrong type - String(\"x\"), expected instance of integer"},
      {"evt.source = 5", "Wrong type - Integer(5), expected instance of Element"},
      {"evt.cursor = 5", "Wrong type - Integer(5), expected instance of String, cursor name"},
      {"evt.dragging = 'x'", "Wrong type - String(\"x\"), expected instance of Element"},
      {"evt.type = 1", "Attempt to set a read-only property type"},
      {"evt.exchangeData('text')", "Wrong type - String(\"text\"), expected instance of exchange data type"},
  };
  for (const row& r : rows) {
    run(std::string("t.onMouse = function(evt) { if (!evt.sinking) try { ") + r.statement +
        "; stdout.println('no error'); } catch (e) { stdout.println(e.message); } };");
    std::string printed = run("Test.mouse(t, 4);");
    // exchangeData answers undefined for a mouse event before it looks at its argument.
    if (std::string(r.statement).find("exchangeData") != std::string::npos) {
      EXPECT_EQ(printed, "out: no error\n") << r.statement;
      continue;
    }
    EXPECT_EQ(printed, std::string("out: ") + r.message + "\n") << r.statement;
  }
}

TEST_F(Members, KeyCodeSetterOnAKeyEvent) {
  run("var typed = []; t.onKey = function(evt) {"
      "  try { evt.keyCode = 'a'; typed.push(evt.keyCode); evt.keyCode = 66; typed.push(evt.keyCode); evt.keyCode = ''; }"
      "  catch (e) { typed.push(e.message); } };");
  html::element* t = element("t");
  ASSERT_TRUE(t);
  html::event_key evt(t, html::KEY_DOWN, 13, 0);
  {
    html::event& e = evt;
    view->deliver_to_script(t, html::HANDLE_KEY, e);
  }
  EXPECT_EQ(run("stdout.println(typed.join('|'));"),
            "out: 97|66|Wrong type - String(\"\"), expected instance of only Integer or String(1)\n");
  EXPECT_EQ(evt.key, 66u);
}

TEST_F(Members, OutsideADeliveryEverythingIsUndefined) {
  EXPECT_EQ(run("t.onMouse = function(evt) { kept = evt; }; Test.mouse(t, 4);"
                "stdout.println(kept.type, kept.target, kept.group, kept.preventDefault(), kept.match('click'), kept);"),
            "out: undefined undefined undefined undefined undefined [event:unknown]\n");
  EXPECT_EQ(run("kept.cancel = true; stdout.println(kept.cancel, Event.keyPressed(Event.VK_SHIFT));"),
            "out: undefined false\n");
}

TEST_F(Members, MatchByNameAndSelector) {
  struct row {
    const char* expression;
    const char* printed;
  } rows[] = {
      {"evt.match('mousedown')", "out: true\n"},
      {"evt.match('~mousedown')", "out: false\n"},
      {"evt.match('mouseup')", "out: false\n"},
      {"evt.match('mousedown', 'div')", "out: true\n"},
      {"evt.match('mousedown', 'li')", "out: false\n"},
  };
  for (const row& r : rows) EXPECT_EQ(during_mouse(r.expression), r.printed) << r.expression;
  EXPECT_EQ(run("try { Event.match('x'); } catch (e) { stdout.println(e.message); }"),
            "out: Wrong type - Type(null /*object of class Type */), expected instance of Event\n");
}

TEST_F(Members, AnEventKeptPastItsWindowAnswersUndefined) {
  run("t.onMouse = function(evt) { kept = evt; }; Test.mouse(t, 4);");
  xvm* machine = view->vm.ptr();
  tool::handle<xvm> hold_machine(machine);
  value ns = xview::namespace_of(view->current_document()), kept = UNDEFINED_VALUE;
  ASSERT_TRUE(get_property(machine, &ns, symbol_of("kept"), &kept));
  pinned_value held(machine, kept);
  close();
  value obj = held.get(), type = 0;
  ASSERT_TRUE(get_property(machine, &obj, symbol_of("type"), &type));
  EXPECT_EQ(type, UNDEFINED_VALUE);
}

}  // namespace
}  // namespace vks::testing
