// View.dialog and View.msgbox on the headless window layer: the modal windows are driven from
// their own scripts (onLoad, inline page scripts) with synthetic clicks and keys, and the calls
// answer what the dialog was closed with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/mswin/debug_capture.h"
#include "tests/mswin/modal_fixture.h"
#include "tools/png_io.h"

namespace {

using mswin_test::view_modal;

constexpr int script_features_option = 8;
constexpr int64_t all_features = 0xFF;
// Inside the box's icon, which sits in the page's 12-pixel padding.
constexpr int icon_probe_x = 22, icon_probe_y = 30;


// An onLoad that describes the box and then presses: `act` runs with `root` and `box` (the
// box's View) in scope.
std::string describe_then(const std::string& act) {
  return "function(root) { var box = root.view;"
         "stdout.println(\"title\", root.select(\"title\").text, \"type\", root.select(\"#content\").attributes[\"type\"],"
         " \"content\", root.select(\"#content\").text);"
         "for (var b in root.selectAll(\"button\")) stdout.println(\"button\", b.attributes[\"id\"], b.text, b.attributes[\"role\"]);" +
         act + " }";
}

const char* click_default = "root.select(\"button[role=default-button]\").sendMouseEvent({type: Event.MOUSE_UP, mainButton: true});";

TEST_F(view_modal, AStringMakesAnInformationBoxWithOneDefaultOk) {
  w = open_parent();
  ASSERT_TRUE(w);
  EXPECT_EQ(run("var r = view.msgbox(\"  x  \", undefined, undefined, undefined, " + describe_then(click_default) +
                "); stdout.println(\"answer\", r);"),
            "title information type information content x\nbutton ok OK default-button\nanswer ok\n");
}

TEST_F(view_modal, ButtonsGetTheirCaptionsAndRoles) {
  w = open_parent();
  ASSERT_TRUE(w);
  struct row {
    const char* call;  // the arguments before onLoad, ending with the buttons
    const char* expected;
  };
  const row rows[] = {
      {"#question, \"Sure?\", \"Ask\", [#yes, #no]",
       "title Ask type question content Sure?\nbutton yes Yes default-button\nbutton no No cancel-button\n"},
      {"#alert, \"a\", undefined, {id: #go, text: \"Go\"}",
       "title alert type alert content a\nbutton go Go default-button\n"},
      {"#error, \"e\", undefined, [#abort, {id: #retry, text: \"Again\", role: \"default-button\"}, #ignore]",
       "title error type error content e\nbutton abort Abort undefined\nbutton retry Again default-button\n"
       "button ignore Ignore cancel-button\n"},
      {"#information, \"i\", undefined, [#ok, 5, #close]",
       "msgbox error - bad button definition: bad button: 5\n"
       "title information type information content i\nbutton ok OK default-button\nbutton close Close cancel-button\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.call);
    EXPECT_EQ(run(std::string("view.msgbox(") + r.call + ", " + describe_then("box.close();") + ");"), r.expected);
  }
}

TEST_F(view_modal, KeysPressTheDefaultAndCancelButtonsAndOnCloseMayRefuse) {
  w = open_parent();
  ASSERT_TRUE(w);
  EXPECT_EQ(run("var r = view.msgbox(#question, \"q\", \"t\", [#yes, #no], function(root) {"
                "root.sendKeyEvent({keyCode: Event.VK_ESCAPE}); });"
                "stdout.println(r);"),
            "no\n");
  EXPECT_EQ(run("var r = view.msgbox(#question, \"q\", \"t\", [#yes, #no], function(root) {"
                "root.sendKeyEvent({keyCode: Event.VK_RETURN}); });"
                "stdout.println(r);"),
            "yes\n");
  // The first press is refused: the box stays open, the second closes it once.
  EXPECT_EQ(run("var n = 0;"
                "var r = view.msgbox({type: #warning, content: \"c\", buttons: #ok,"
                " onLoad: function(root) { var b = root.select(\"#ok\");"
                "   b.sendMouseEvent({type: Event.MOUSE_UP, mainButton: true});"
                "   b.sendMouseEvent({type: Event.MOUSE_UP, mainButton: true});"
                "   b.sendMouseEvent({type: Event.MOUSE_UP, mainButton: true}); },"
                " onClose: function(root, id) { ++n; stdout.println(\"onClose\", id, n); return n > 1; }});"
                "stdout.println(r, n);"),
            "onClose ok 1\nonClose ok 2\nok 2\n");
  // The caller's options object keeps only its own keys.
  EXPECT_EQ(run("var o = {content: \"c\", onLoad: function(root) { root.view.close(); }};"
                "view.msgbox(o); var keys = []; for (var k in o) keys.push(k); keys.sort(); stdout.println(keys.join(\",\"));"),
            "content,onLoad\n");
}

TEST_F(view_modal, ClosedWithoutAButtonTheBoxAnswersUndefined) {
  w = open_parent();
  ASSERT_TRUE(w);
  // The window goes without View.close, as by its close button: no result is stored.
  EXPECT_EQ(run("var r = view.msgbox(\"x\", undefined, undefined, undefined, function(root) {"
                "root.view.post(function() { root.view.display(#hide); }); });"
                "stdout.println(r === undefined);"),
            "true\n");
}

TEST_F(view_modal, ADialogShowsMarkupOrAPageAndAnswersItsCloseValue) {
  w = open_parent();
  ASSERT_TRUE(w);
  EXPECT_EQ(run("var r = view.dialog({html: \"<html><body><p id=x>a</p><script type='text/vkscript'>"
                "stdout.println($(p#x).text); view.close(#done);</script></body></html>\"});"
                "stdout.println(r);"),
            "a\ndone\n");
  EXPECT_EQ(run("var p = {a: 1}; view.parameters = p; var r = view.dialog(\"answer.html\", p);"
                "stdout.println(r, view.windowEnabled);"),
            "params 1 false\nparent enabled false\n42 true\n");
  EXPECT_EQ(run("var s = Stream.openString(); s.print(\"<html><body><script type='text/vkscript'>view.close(7);</script></body></html>\");"
                "stdout.println(view.dialog(s));"),
            "7\n");
}

TEST_F(view_modal, BadSourcesRaise) {
  w = open_parent();
  ASSERT_TRUE(w);
  struct row {
    const char* call;
    const char* message;
  };
  const row rows[] = {
      {"view.dialog(5)", "Wrong type - Integer(5), expected instance of source is neither url:string nor in-memory stream"},
      {"view.dialog(\"\")", "Wrong type - String(\"\"), expected instance of source is neither url:string nor in-memory stream"},
      {"view.dialog(\"missing.html\")", "File not found - missing.html"},
      {"view.dialog({url: \"missing.html\"})", "File not found - missing.html"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.call);
    EXPECT_EQ(run(std::string("try { ") + r.call +
                  "; stdout.println(\"no error\"); } catch (e) { stdout.println(e.message); }"),
              std::string(r.message) + "\n");
  }
}

TEST_F(view_modal, AClosedDialogWithoutAValueAnswersVoid) {
  w = open_parent();
  ASSERT_TRUE(w);
  EXPECT_EQ(run("var r = view.dialog({html: \"<html><body><script type='text/vkscript'>"
                "view.post(function() { view.display(#hide); });</script></body></html>\"});"
                "stdout.println(typeof r);"),
            "undefined\n");
}

TEST_F(view_modal, AZeroSizeInTheOptionsSizesTheDialogByItsDocument) {
  w = open_parent();
  ASSERT_TRUE(w);
  mswin_test::debug_capture seen;
  // A size that is not positive is no size: the document's preferred one is taken, so the window
  // is never empty and its loop runs.
  const char* page =
      "<html><body><p style='width:120px;height:40px'>x</p><script type='text/vkscript'>"
      "view.post(function() { var (w, h) = view.box(#dimension, #client); stdout.println(w >= 120, h >= 40); view.close(1); });"
      "</script></body></html>";
  std::string out;
  for (const char* size : {"width: 0, height: 0", "width: 0, height: 0, client: true", "width: -5, height: 0"})
    out += run(std::string("stdout.println(view.dialog({html: \"") + page + "\", " + size + "}), view.windowEnabled);");
  EXPECT_EQ(out, "true true\n1 true\ntrue true\n1 true\ntrue true\n1 true\n");
  EXPECT_EQ(seen.text.find("dialog window of zero size"), std::string::npos) << seen.text;
}

TEST_F(view_modal, TheOwnersTimersKeepFiringWhileTheDialogRuns) {
  w = open_parent();
  ASSERT_TRUE(w);
  // The dialog hands its View to the parent's root; the parent's timer closes it on its third
  // tick. Should the timer not fire, the dialog's own late timer ends the loop with #late.
  EXPECT_EQ(run("var ticks = 0;"
                "view.root.timer(10, function() { ++ticks; if (ticks == 3) view.root.dialog.close(ticks); return ticks < 3; });"
                "var r = view.dialog({html: \"<html><body><script type='text/vkscript'>view.parent.root.dialog = view;"
                "view.root.timer(5000, function() { view.close(#late); });</script></body></html>\"});"
                "stdout.println(r, ticks);"),
            "3 3\n");
}

TEST_F(view_modal, AnOwnerClosingDuringTheLoopEndsTheDialog) {
  w = open_parent();
  ASSERT_TRUE(w);
  // The owner is a window of the parent's machine that the parent does not own, so the parent
  // stays to print what the call answered.
  EXPECT_EQ(run("var open = view.window; open({html: \"<html><body>owner</body></html>\"});"), "");
  mswin::window* owner = newest();
  ASSERT_TRUE(owner && owner->hwnd());
  const pal::window_handle h = owner->hwnd();
  tool::handle<html::view> keep(owner);
  // The owner goes while its dialog's loop runs: the dialog goes with it and the call returns,
  // with no value stored.
  EXPECT_EQ(mswin_test::run_script(owner,
                                   "var r = view.dialog({html: \"<html><body><script type='text/vkscript'>"
                                   "view.post(function() { view.parent.close(); });</script></body></html>\"});"
                                   "stdout.println(\"returned\", typeof r);",
                                   w),
            "returned undefined\n");
  pump();
  EXPECT_FALSE(pal::is_window(h));
  for (auto& v : html::view::snapshot_all())
    if (auto* x = dynamic_cast<mswin::window*>(v.ptr()); x && x->window_type == html::WINDOW_TYPE_DIALOG) {
      EXPECT_FALSE(x->hwnd() && pal::is_window(x->hwnd()));
    }
  EXPECT_TRUE(pal::is_window_enabled(w->hwnd()));
  EXPECT_EQ(run("stdout.println(view.windowEnabled);"), "true\n");
}

TEST_F(view_modal, AClosingViewRefusesToOpenADialog) {
  w = open_parent();
  ASSERT_TRUE(w);
  EXPECT_EQ(run("var open = view.window; open({html: \"<html><body>owner</body></html>\"});"), "");
  mswin::window* owner = newest();
  ASSERT_TRUE(owner && owner->hwnd());
  tool::handle<html::view> keep(owner);
  // While the owner closes, a dialog over it is refused with an error and no window is made.
  const size_t from = w->messages.size();
  EXPECT_EQ(mswin_test::run_script(owner,
                                   "view.on(\"close\", function() {"
                                   " try { view.dialog({html: \"<p>a</p>\"}); stdout.println(\"opened\"); }"
                                   " catch (e) { stdout.println(e.message); } }); view.close();",
                                   w),
            "");
  pump();
  std::string said;
  for (size_t i = from; i < w->messages.size(); ++i)
    if (w->messages[i].subsystem == 3) said += tool::string(w->messages[i].text.view()).c_str();
  EXPECT_EQ(said, "view is closed\n");
  for (auto& v : html::view::snapshot_all())
    if (auto* x = dynamic_cast<mswin::window*>(v.ptr()); x && x->window_type == html::WINDOW_TYPE_DIALOG) {
      EXPECT_FALSE(x->hwnd() && pal::is_window(x->hwnd()));
    }
}

TEST_F(view_modal, TheFourBoxTypesShowTheirIcons) {
  w = open_parent();
  ASSERT_TRUE(w);
  w->set_machine_option(script_features_option, all_features);  // the script saves its pictures
  const std::string out = dir.string() + "/box-";
  EXPECT_EQ(run("for (var t in [#information, #alert, #error, #question])"
                " view.msgbox(t, \"Some <b>content</b> of the box.\", \"Caption\", t == #question ? [#yes, #no, #cancel] : #ok,"
                "  function(root) { new Image(root, 420, 140).toBytes(#png).save(\"" + out + "\" + t + \".png\"); root.view.close(); });"),
            "");
  // A point of each icon clear of its glyph shows the icon's colour (the text's font may vary).
  struct row {
    const char* type;
    uint32_t rgb;
  };
  const row rows[] = {{"information", 0x246EC8}, {"alert", 0xF0BE1E}, {"error", 0xC82828}, {"question", 0x3C825A}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.type);
    png_io::picture actual;
    ASSERT_TRUE(png_io::read(out + r.type + ".png", actual));
    ASSERT_EQ(actual.width, 420);
    uint32_t px = actual.pixels[size_t(icon_probe_y) * size_t(actual.width) + icon_probe_x];
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(int((px >> shift) & 0xFF), int((r.rgb >> shift) & 0xFF), 8) << std::hex << px;
  }
}

}  // namespace
