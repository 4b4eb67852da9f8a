// Events to script handlers on the offscreen script view: the handler method and the observer
// records of an element object, its class chain and its document's namespace, the this/argument
// table, group records by code word, records changed during the walk, re-sending handlers,
// onClick and the behaviour-event methods, and script timers on the manual clock.
#include <gtest/gtest.h>

#include <string>

#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "tests/vks/bindings/event_page.h"

namespace vks::testing {
namespace {

const char* const list_page =
    "<html><body><div id=c><ul id=u><li id=t>x</li></ul></div><p id=other>y</p></body></html>";

class Delivery : public EventPage {
 protected:
  void SetUp() override { load(list_page); }
};

TEST_F(Delivery, ThisAndSecondArgumentByWhereTheRecordIs) {
  // Each handler prints `this` and its second argument in the bubbling pass of a mousedown on
  // li#t; div#c, li#t and the document have script objects, ul#u and the body none.
  struct row {
    const char* setup;
    const char* printed;
  } rows[] = {
      {"Test.observe(t, show('own'), 'mousedown');", "out: own <li#t> <li#t>\n"},
      {"Test.observe(c, show('own, selector'), 'mousedown', undefined, 'li');", "out: own, selector <li#t> <li#t>\n"},
      {"Test.observe(c, show('own, no match'), 'mousedown', undefined, 'p');", ""},
      {"Test.observe(Element, show('class, selector'), 'mousedown', undefined, 'ul');",
       // Delegation looks between the target and the element whose list is walked: not at li#t.
       "out: class, selector <div#c> <ul#u>\nout: class, selector <html> <ul#u>\n"},
      {"Test.observe(Test.space(), show('namespace'), 'mousedown');", "out: namespace <html> <li#t>\n"},
      {"Test.observe(Test.space(), show('namespace, selector'), 'mousedown', undefined, 'ul');",
       "out: namespace, selector <ul#u> <ul#u>\n"},
  };
  for (const row& r : rows) {
    close();
    load(list_page);
    run("var c = $(#c), t = $(#t), d = self;"
        "function show(tag) { return function(evt, second) {"
        "  if (!evt.sinking) stdout.println(tag, this, second); }; }");
    run(r.setup);
    EXPECT_EQ(run("Test.mouse(t, Event.MOUSE_DOWN);"), r.printed) << r.setup;
  }
}

TEST_F(Delivery, MethodAndSubscriptionBothRunAndEitherHandles) {
  run("var t = $(#t), calls = [];"
      "t.onMouse = function(evt) { calls.push('method ' + evt.type); return evt.type == 4; };"
      "Test.observe(t, function(evt) { calls.push('record ' + evt.type); }, 'mousedown');");
  EXPECT_EQ(run("var handled = Test.mouse(t, Event.MOUSE_DOWN); stdout.println(handled, calls.join(', '));"),
            "out: true method 32772, method 4, record 4\n");
  // A named record takes one phase (here the bubbling one) and skips an event a handler marked
  // handled; the method still sees it.
  EXPECT_EQ(run("calls = []; t.onMouse = function(evt) { calls.push('method ' + evt.type); evt.preventDefault(); };"
                "Test.mouse(t, Event.MOUSE_UP); stdout.println(calls.join(', '));"),
            "out: method 32771, method 65539\n");
}

TEST_F(Delivery, GroupRecordsCompareTheWholeCodeWord) {
  run("var t = $(#t), seen = [];"
      "function note(tag) { return function(evt) { seen.push(tag + ':' + evt.type); }; }"
      "Test.observe(t, note('bubbling down'), Event.MOUSE_DOWN, Event.MOUSE);"
      "Test.observe(t, note('sinking down'), Event.MOUSE_DOWN | Event.SINKING, Event.MOUSE);"
      "Test.observe(t, note('any mouse'), undefined, Event.MOUSE);"
      "Test.observe(t, note('key'), undefined, Event.KEY);"
      "t.onMouse = function(evt) { evt.preventDefault(); };");
  // Records run newest first; the group record without a code runs for handled events too.
  EXPECT_EQ(run("Test.mouse(t, Event.MOUSE_DOWN); stdout.println(seen.join(' '));"),
            "out: any mouse:98308 any mouse:65540\n");
  EXPECT_EQ(run("seen = []; t.onMouse = undefined; Test.mouse(t, Event.MOUSE_DOWN); stdout.println(seen.join(' '));"),
            "out: any mouse:32772 sinking down:32772 any mouse:4 bubbling down:4\n");
}

TEST_F(Delivery, AHandlerRemovingTheNextRecordAndItself) {
  const char* program =
      "var t = $(#t), ran = [];"
      "function second(evt) { ran.push('second'); }"
      "function third(evt) { ran.push('third'); }"
      "function first(evt) { ran.push('first'); Test.unobserve(t, second); Test.unobserve(t, first);"
      "  var garbage = []; for (var i = 0; i < 200; ++i) garbage.push({i: i}); }"
      "Test.observe(t, third, 'mouseup'); Test.observe(t, second, 'mouseup'); Test.observe(t, first, 'mouseup');"
      "Test.mouse(t, Event.MOUSE_UP); stdout.println(ran.join(' '));"
      "ran = []; Test.mouse(t, Event.MOUSE_UP); stdout.println(ran.join(' '));";
  EXPECT_EQ(run(program), "out: first third\nout: third\n");
  close();
  load(list_page, true);  // every allocation collects: the records move under the walk
  EXPECT_EQ(run(program), "out: first third\nout: third\n");
}

TEST_F(Delivery, AHandlerSendingItsOwnEventEndsWithOneStackError) {
  run("var t = $(#t), depth = 0, deepest = 0, reports = 0;"
      "t.onMouse = function(evt) { if (evt.sinking) return; ++depth; if (depth > deepest) deepest = depth;"
      "  Test.mouse(this, Event.MOUSE_MOVE); --depth; return true; };");
  view->vm->unhandled_handler = UNDEFINED_VALUE;
  std::string printed = run("Test.mouse(t, Event.MOUSE_MOVE); stdout.println(depth, deepest > 10);");
  EXPECT_NE(printed.find("out: 0 true\n"), std::string::npos) << printed;
  size_t first = printed.find("Stack overflow");
  ASSERT_NE(first, std::string::npos) << printed;
  // The refusal is reported once: by the error line and its report, nothing more.
  size_t count = 0;
  for (size_t at = printed.find("err: Error"); at != std::string::npos; at = printed.find("err: Error", at + 1))
    ++count;
  EXPECT_LE(count, 1u) << printed;
}

TEST_F(Delivery, OnClickForTheExactClickWord) {
  run("var t = $(#t), clicks = 0; t.onClick = function() { ++clicks; return true; };");
  EXPECT_EQ(run("stdout.println(Test.mouse(t, Event.MOUSE_CLICK), clicks);"), "out: true 1\n");
  EXPECT_EQ(run("stdout.println(Test.mouse(t, Event.MOUSE_DOWN), clicks);"), "out: false 1\n");
  // A handled click does not reach onClick.
  EXPECT_EQ(
      run("t.onMouse = function(evt) { return true; }; Test.mouse(t, Event.MOUSE_CLICK); stdout.println(clicks);"),
      "out: 1\n");
}

TEST_F(Delivery, BehaviourEventMethodsOfTheTargetDecide) {
  run("var t = $(#t), c = $(#c), log = [];"
      "t.onClick = function() { log.push('click'); return true; };"
      "t.onValueChanged = function(src) { log.push('value ' + src); return false; };"
      "t.onAnimationStart = function() { log.push('start'); };"
      "t.onAnimationEnd = function() { log.push('end'); };"
      "c.onClick = function() { log.push('container click'); return true; };");
  struct row {
    const char* send;
    const char* printed;
  } rows[] = {
      {"Test.behavior(t, Event.BUTTON_CLICK)", "out: true click\n"},
      {"Test.behavior(t, Event.HYPERLINK_CLICK)", "out: true click\n"},
      {"Test.behavior(t, Event.EDIT_VALUE_CHANGED, c)", "out: false value <div#c>\n"},
      {"Test.behavior(t, Event.ANIMATION, t, 1)", "out: false start\n"},
      {"Test.behavior(t, Event.ANIMATION, t, 0)", "out: false end\n"},
      {"Test.behavior(t, Event.POPUP_READY)", "out: false \n"},
  };
  for (const row& r : rows)
    EXPECT_EQ(run(std::string("log = []; stdout.println(") + r.send + ", log.join(' '));"), r.printed) << r.send;
}

// A behaviour that notes the mouse and behaviour events it is offered.
class noting_behavior : public html::ctl {
 public:
  explicit noting_behavior(std::string& log) : log_(log) {}
  tool::chars name() const override { return tool::chars("noting", 6); }
  bool on_mouse(html::view*, html::element*, html::event_mouse& evt) override {
    if (!evt.is_sinking()) log_ += "behaviour mouse;";
    return false;
  }
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (!evt.is_sinking()) log_ += "behaviour event;";
    return false;
  }
  std::string& log_;
};

TEST_F(Delivery, ScriptSeesTheEventBeforeTheBehavioursAndMayKeepItFromThem) {
  std::string log;
  html::element* t = element("t");
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->attach_behavior(view.ptr(), new noting_behavior(log)));
  struct row {
    const char* handlers;
    const char* send;
    const char* seen;
  } rows[] = {
      // Unhandled by script: the behaviour has it afterwards.
      {"t.onMouse = function(evt) { if (!evt.sinking) stdout.println('script'); };", "Test.mouse(t, Event.MOUSE_DOWN)",
       "behaviour mouse;"},
      // Handled by script: the element's behaviours never see it.
      {"t.onMouse = function(evt) { return !evt.sinking; };", "Test.mouse(t, Event.MOUSE_DOWN)", ""},
      // A behaviour-event method decides: false skips the base handling too.
      {"t.onClick = function() { return false; };", "Test.behavior(t, Event.BUTTON_CLICK)", ""},
      // Without the method the behaviours have it.
      {"", "Test.behavior(t, Event.BUTTON_CLICK)", "behaviour event;"},
  };
  run("var t = $(#t);");
  for (const row& r : rows) {
    run("t.onMouse = undefined; t.onClick = undefined;");
    run(r.handlers);
    log.clear();
    run(std::string(r.send) + ";");
    EXPECT_EQ(log, r.seen) << r.handlers;
  }
}

TEST_F(Delivery, AnElementWithoutScriptObjectGetsNothing) {
  run("var seen = 0; Test.observe(Test.space(), function() { ++seen; }, 'mousedown');");
  html::element* other = element("other");
  ASSERT_TRUE(other);
  html::event_mouse evt(other, {1, 1}, 0, 0);
  evt.code_word = html::MOUSE_DOWN;
  view->dispatch_mouse(other, evt);
  // The document has its object: the namespace record sees the event bubbling through it.
  EXPECT_EQ(run("stdout.println(seen);"), "out: 1\n");
}

TEST_F(Delivery, FlaggedSizeAndVisibilityMethods) {
  run("var t = $(#t);"
      "t.onSize = function() { stdout.println('size of', this); };"
      "t.onVisibilityChanged = function(visible) { stdout.println('visible', visible); };");
  EXPECT_TRUE(view->wants_size_events(element("t")));
  view->element_resized(element("t"));
  EXPECT_EQ(output(), "out: size of <li#t>\n");
  EXPECT_EQ(
      run("Test.behavior(t, Event.VISUAL_STATUS_CHANGED, t, 1); Test.behavior(t, Event.VISUAL_STATUS_CHANGED, t, 0);"),
      "out: visible true\nout: visible false\n");
  // Without the method the element's flag is clear and nothing is called.
  run("t.onSize = undefined;");
  EXPECT_FALSE(view->wants_size_events(element("t")));
  view->element_resized(element("t"));
  EXPECT_EQ(output(), "");
}

TEST_F(Delivery, IsPointInsideDecidesHits) {
  html::element* t = element("t");
  // Without the method every point hits.
  EXPECT_TRUE(view->hit_filter(t, {3, 4}));
  run("var t = $(#t); t.isPointInside = function(x, y) { stdout.println('asked', x, y); return x < 10; };");
  EXPECT_TRUE(t->flags & point_inside_flag);
  EXPECT_TRUE(view->hit_filter(t, {3, 4}));
  EXPECT_FALSE(view->hit_filter(t, {12, 4}));
  EXPECT_EQ(output(), "out: asked 3 4\nout: asked 12 4\n");
  // A method answering anything but true misses; one that throws misses and is reported.
  run("t.isPointInside = function() { return 1; };");
  EXPECT_FALSE(view->hit_filter(t, {1, 1}));
  run("t.isPointInside = null;");
  EXPECT_FALSE(t->flags & point_inside_flag);
  EXPECT_TRUE(view->hit_filter(t, {12, 4}));
}

TEST_F(Delivery, PostedFunctionsRunForTheirElement) {
  run("var t = $(#t); function posted() { stdout.println('posted for', this); } Test.post(t, posted);"
      "view.post(function() { stdout.println('posted for the view'); });");
  EXPECT_EQ(output(), "");
  view->idle();
  EXPECT_EQ(output(), "out: posted for <li#t>\nout: posted for the view\n");
}

TEST_F(Delivery, ScriptTimersRunWhileTheyAnswerTrue) {
  run("var t = $(#t), ticks = 0;"
      "Test.timer(t, function() { ++ticks; stdout.println('tick', ticks, this); return ticks < 3; }, 100);");
  view->advance(99);
  EXPECT_EQ(output(), "");
  view->advance(1);
  EXPECT_EQ(output(), "out: tick 1 <li#t>\n");
  view->advance(500);
  EXPECT_EQ(output(), "out: tick 2 <li#t>\nout: tick 3 <li#t>\n");
  view->advance(1000);
  EXPECT_EQ(output(), "");
}

TEST_F(Delivery, ScriptTimersSurviveCollections) {
  close();
  load(list_page, true);
  run("var t = $(#t), ticks = 0;"
      "Test.timer(t, function() { ++ticks; var g = []; for (var i = 0; i < 50; ++i) g.push([i]);"
      "  return ticks < 4; }, 10);");
  view->advance(100);
  EXPECT_EQ(run("stdout.println(ticks);"), "out: 4\n");
}

}  // namespace
}  // namespace vks::testing
