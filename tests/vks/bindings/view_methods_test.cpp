// View methods over a script view whose window operations are recorded: what each method asks of
// the window (move rectangles, display flags, pump modes, picker arguments), what it answers, and
// its errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/selector_queries.h"
#include "html/dom/ostream.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/view_window.h"
#include "vks/runtime/vm.h"

namespace {

using vks::testing::load_page;
using vks::testing::run;

std::string narrow(tool::wchars s) { return tool::string(s).c_str(); }

// Window operations that record each call and answer from the test's settings.
class recording_ops : public vks::view_window {
 public:
  std::vector<std::string> calls;
  std::vector<tool::wstring> chosen;
  bool pump_answer = true, pump_flag = true, folder_answer = true;
  std::vector<vks::screen_description> screens;
  bool captures = false;

  void move_window(vks::xview&, const gool::geom::rect_t<int>& r, bool client) override {
    calls.push_back("move " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                    "," + std::to_string(r.bottom) + (client ? " client" : ""));
  }
  bool set_window_state(vks::xview&, int32_t code) override {
    calls.push_back("state " + std::to_string(code));
    return true;
  }
  bool animate(vks::xview&, uint32_t flags, uint32_t ms) override {
    char text[64];
    std::snprintf(text, sizeof text, "animate 0x%x %u", flags, ms);
    calls.push_back(text);
    return true;
  }
  bool pump_step(vks::xview&, int mode, bool& flag) override {
    calls.push_back("pump " + std::to_string(mode));
    flag = pump_flag;
    return pump_answer;
  }
  tool::array<tool::wstring> select_file(vks::xview&, int mode, tool::wchars caption, tool::wchars path,
                                         tool::wchars extension, tool::wchars filter) override {
    calls.push_back("file " + std::to_string(mode) + " [" + narrow(caption) + "] [" + narrow(path) + "] [" +
                    narrow(extension) + "] [" + narrow(filter) + "]");
    tool::array<tool::wstring> out;
    for (const tool::wstring& s : chosen) out.push(s);
    return out;
  }
  bool select_folder(vks::xview&, tool::wchars caption, tool::wstring& path) override {
    calls.push_back("folder [" + narrow(caption) + "] [" + narrow(path.view()) + "]");
    if (folder_answer) path = tool::wstring(u"/srv/picked");
    return folder_answer;
  }
  int screen_count() override { return int(screens.size()); }
  bool screen_info(int index, vks::screen_description& out) override {
    if (index < 0 || size_t(index) >= screens.size()) return false;
    out = screens[size_t(index)];
    return true;
  }
  tool::handle<gool::bitmap> capture_screen(int) override {
    calls.push_back("capture");
    return captures ? tool::handle<gool::bitmap>(new gool::bitmap({4, 4}, false)) : nullptr;
  }
  int screen_index(vks::xview&) override { return 1; }
};

class recorded_view : public vks::testing::test_view {
 public:
  using vks::testing::test_view::test_view;
  vks::view_window& window_ops() override { return ops; }
  // The host answers "hostSum" with the sum of its integer arguments.
  bool script_call(html::element* e, tool::chars name, const tool::value* argv, int argc, tool::value& out) override {
    if (std::string(name.start, name.length) != "hostSum")
      return vks::testing::test_view::script_call(e, name, argv, argc, out);
    int sum = 0;
    for (int i = 0; i < argc; ++i) sum += argv[i].get_int(0);
    out = tool::value(sum);
    host_calls.push_back(argc);
    return true;
  }
  recording_ops ops;
  std::vector<int> host_calls;
};

class view_methods : public ::testing::Test {
 protected:
  void SetUp() override {
    html::window_params p(html::window_frame);
    p.own_vm = 1;  // its console is this view's
    v = tool::handle<recorded_view>(new recorded_view(p));
    v->set_machine_option(8, vks::feature_file_io | vks::feature_sys_info | vks::feature_eval);
    ASSERT_TRUE(load_page(v, "<html><body><p#a>x</p></body></html>"));
    vks::screen_description a, b;
    a.monitor = {0, 0, 1919, 1079}, a.work_area = {0, 0, 1919, 1039}, a.primary = true, a.name = u"left one";
    b.monitor = {1920, 0, 3199, 1023}, b.work_area = {1920, 30, 3199, 1023}, b.name = u"right one";
    v->ops.screens = {a, b};
  }
  void TearDown() override {
    if (!v->closed) v->close();
  }
  std::vector<std::string> calls() {
    std::vector<std::string> out;
    out.swap(v->ops.calls);
    return out;
  }
  tool::handle<recorded_view> v;
};

struct script_row {
  const char* script;
  const char* output;
  std::vector<std::string> calls;
};

void run_rows(view_methods* t, recorded_view* v, const std::vector<script_row>& rows) {
  for (const script_row& r : rows) {
    SCOPED_TRACE(r.script);
    v->ops.calls.clear();
    EXPECT_EQ(run(v, r.script), r.output);
    EXPECT_EQ(v->ops.calls, r.calls);
  }
  (void)t;
}

TEST_F(view_methods, MoveFormsFollowTheArgumentCountWithSaturatedValues) {
  // The offscreen window is its 200 x 100 client area.
  run_rows(
      this, v,
      {
          {"stdout.println(view.move(10, 20));", "out: true\n", {"move 10,20,209,119"}},
          {"view.move(10, 20, true);", "", {"move 10,20,209,119 client"}},
          {"view.move(10, 20, 300, 150);", "", {"move 10,20,309,169"}},
          {"view.move(10, 20, 300, 150, true);", "", {"move 10,20,309,169 client"}},
          {"view.windowMove(1, 2, 3, 4, 5, 6);", "", {"move 1,2,200,101"}},
          {"view.move(-2147483647, 2147483647, 2147483647, -5);", "", {"move -16777216,16777216,-16744450,16777216"}},
          {"view.move(0, 0, 0, 40000);", "", {"move 0,0,0,32766"}},
          {"try { view.move(1); } catch (e) { stdout.println(e.message); }",
           "out: Wrong number of arguments - NativeFunction(null /*object of class NativeFunction */)\n",
           {}},
          {"try { view.move(1, \"a\"); } catch (e) { stdout.println(e.message); }",
           "out: Wrong type - String(\"a\"), expected instance of integer\n",
           {}},
      });
}

TEST_F(view_methods, DisplayShowsOrHidesAtOnceWithoutAnEffectElseAnimatesWithItsFlags) {
  run_rows(this, v,
           {
               {"stdout.println(view.display(#show));", "out: true\n", {"state 1"}},
               {"view.display();", "", {"state 4"}},
               {"view.display(#hide, #instant);", "", {"state 4"}},
               {"view.display(#hide, #slide, #from-left, 300);", "", {"animate 0x50001 300"}},
               {"view.display(#show, #blend, #from-bottom);", "", {"animate 0x80008 200"}},
               {"view.display(#show, #roll, #from-top, 1.5s);", "", {"animate 0x4 1500"}},
               {"view.display(#other, #slide, #from-right, 10);", "", {"animate 0x50002 10"}},
           });
}

TEST_F(view_methods, DoEventPicksItsModeAndAFailedStepEndsTheScript) {
  run_rows(this, v,
           {
               {"stdout.println(view.doEvent());", "out: true\n", {"pump 0"}},
               {"view.doEvent(#nowait); view.doEvent(#all); view.doEvent(#untilMouseUp); view.doEvent(#onlyIO);",
                "",
                {"pump 1", "pump 2", "pump 3", "pump 4"}},
               {"view.doEvent(#sideways); view.doEvent(7);", "", {"pump 0", "pump 0"}},
           });
  v->ops.pump_flag = false;
  EXPECT_EQ(run(v, "stdout.println(view.doEvent(#untilMouseUp));"), "out: false\n");
  // The exit ends the script without a report: neither the catch nor the line after it runs.
  v->ops.pump_answer = false;
  EXPECT_EQ(run(v, "try { view.doEvent(); stdout.println(\"after\"); } catch (e) { stdout.println(\"caught\"); }"), "");
}

TEST_F(view_methods, SelectFileNeedsSystemInformationAndAnswersUrls) {
  v->ops.chosen = {u"/srv/a b.txt"};
  run_rows(this, v,
           {
               {"stdout.println(view.selectFile(#open));",
                "out: file:///srv/a%20b.txt\n",
                {"file 0 [] [] [html] [All Files (*.*)|*.*|]"}},
               {"stdout.println(typeof view.selectFile(#open-multiple, \"Text|*.txt\", \"txt\", \"file:///srv/x.txt\", "
                "\"Pick\"));",
                "out: string\n",
                {"file 1 [Pick] [/srv/x.txt] [txt] [Text|*.txt|]"}},
               {"view.selectFile(#save, \"Text|*.txt\", \"txt\", \"/srv/y\");",
                "",
                {"file 2 [] [/srv/y] [txt] [Text|*.txt|]"}},
               {"stdout.println(view.selectFile(#open, \"\"));", "out: undefined\n", {}},
           });
  v->ops.chosen = {u"/srv/a.txt", u"/srv/b.txt"};
  EXPECT_EQ(run(v, "var r = view.selectFile(#open-multiple); stdout.println(r.length, r[0], r[1]);"),
            "out: 2 file:///srv/a.txt file:///srv/b.txt\n");
  v->ops.chosen = {};
  EXPECT_EQ(run(v, "stdout.println(view.selectFile(#open));"), "out: undefined\n");
  v->set_machine_option(8, vks::feature_file_io | vks::feature_eval);
  v->ops.calls.clear();
  EXPECT_EQ(run(v, "stdout.println(view.selectFile(#open), view.selectFolder());"), "out: undefined undefined\n");
  EXPECT_TRUE(v->ops.calls.empty());
}

TEST_F(view_methods, SelectFolderHasItsDefaultCaptionAndAnswersAUrl) {
  run_rows(this, v,
           {
               {"stdout.println(view.selectFolder());", "out: file:///srv/picked\n", {"folder [Select folder...] []"}},
               {"view.selectFolder(\"Where\", \"file:///srv/start\");", "", {"folder [Where] [/srv/start]"}},
           });
  v->ops.folder_answer = false;
  EXPECT_EQ(run(v, "stdout.println(view.selectFolder());"), "out: undefined\n");
}

TEST_F(view_methods, ScreenBoxByIndexOrByTheWindowsMonitor) {
  run_rows(
      this, v,
      {
          {"var (l, t, r, b) = view.screenBox(#frame); stdout.println(l, t, r, b);", "out: 1920 0 3199 1023\n", {}},
          {"var (l2, t2, r2, b2) = view.screenBox(#workarea); stdout.println(l2, t2, r2, b2);",
           "out: 1920 30 3199 1023\n",
           {}},
          {"var (x, y, w, h) = view.screenBox(0, #workarea, #rectw); stdout.println(x, y, w, h);",
           "out: 0 0 1920 1040\n",
           {}},
          {"var (w2, h2) = view.screenBox(1, #frame, #dimension); stdout.println(w2, h2);", "out: 1280 1024\n", {}},
          {"stdout.println(view.screenBox(1, #frame, #width), view.screenBox(0, #workarea, #bottom));",
           "out: 1280 1039\n",
           {}},
          {"stdout.println(view.screenBox(#device), view.screenBox(0, #isPrimary), view.screenBox(#isPrimary));",
           "out: right one true false\n",
           {}},
          {"stdout.println(view.screenBox(5, #frame));", "out: undefined\n", {}},
          {"stdout.println((function() { var sb = view.screenBox; return sb(0, #device); })());",
           "out: monitor 0\n",
           {}},
          {"try { view.screenBox(#edges); } catch (e) { stdout.println(e.message); }",
           "out: Wrong type - edges, expected instance of unknown option\n",
           {}},
      });
}

TEST_F(view_methods, ScreenSnapshotNeedsSystemInformation) {
  v->ops.captures = true;
  EXPECT_EQ(run(v, "var shot = view.screenBox(#snapshot); stdout.println(shot instanceof Image, shot.width, shot.height);"),
            "out: true 4 4\n");
  EXPECT_EQ(calls(), std::vector<std::string>{"capture"});
  v->ops.captures = false;
  EXPECT_EQ(run(v, "stdout.println(view.screenBox(0, #snapshot));"), "out: null\n");
  v->set_machine_option(8, vks::feature_file_io | vks::feature_eval);
  calls();
  v->ops.captures = true;
  EXPECT_EQ(run(v, "stdout.println(view.screenBox(#snapshot));"), "out: null\n");
  EXPECT_TRUE(calls().empty());
}

}  // namespace

namespace {

// The document's markup.
std::string document_markup(vks::xview* v) {
  html::document* d = v->current_document();
  if (!d) return "no document";
  html::ostream_8 out;
  d->serialize(out, 0);
  return std::string(reinterpret_cast<const char*>(out.data.head()), out.data.size());
}

TEST_F(view_methods, LoadTakesAUrlOrAnInMemoryStream) {
  v->files["file:///second%20page.htm"] = "<html><body>second</body></html>";
  EXPECT_EQ(run(v, "try { view.load(5); } catch (e) { stdout.println(e.message); }"),
            "out: Wrong type - Integer(5), expected instance of source is neither url:string nor in-memory stream\n");
  run(v, "view.load(\"second page.htm\");");
  EXPECT_NE(document_markup(v).find("<body>second</body>"), std::string::npos);
  EXPECT_EQ(std::string(v->current_document()->html::element::base_url().c_str()), "file:///second%20page.htm");
  run(v, "var s = Stream.openString(); s.print(\"<html><body>from a stream</body></html>\"); view.load(s);");
  EXPECT_NE(document_markup(v).find("<body>from a stream</body>"), std::string::npos);
  run(v, "stdout.println(view.load(\"missing.htm\"));");
  EXPECT_NE(document_markup(v).find("<body>from a stream</body>"), std::string::npos);
}

TEST_F(view_methods, NodesByUidAndElementDetails) {
  html::document* d = v->current_document();
  html::element* p = html::select_first(v, d, tool::wchars(u"p#a"), false, false);
  ASSERT_NE(p, nullptr);
  std::string uid = std::to_string(p->uid());
  EXPECT_EQ(run(v, "stdout.println(view.getNodeByUID(" + uid + ") === $(p#a), view.getNodeByUID(-1));"),
            "out: true null\n");
  std::string text_uid = std::to_string(p->first_child()->uid());
  EXPECT_EQ(
      run(v, "var t = view.getNodeByUID(" + text_uid + "); stdout.println(t instanceof Node, t instanceof Element);"),
      "out: true false\n");
  EXPECT_EQ(run(v, "var d = view.getElementDetails($(p#a)); stdout.println(d.attributes.id, d.states === " +
                       std::to_string(int32_t(uint32_t(p->state))) + ", view.getElementDetails(5));"),
            "out: a true undefined\n");
}

}  // namespace

namespace {

TEST_F(view_methods, AMethodTheTableLacksIsOfferedToTheHost) {
  EXPECT_EQ(run(v, "stdout.println(view.hostSum(2, 3, 4));"), "out: 9\n");
  EXPECT_EQ(v->host_calls, std::vector<int>{3});
  std::string missing = run(v, "try { view.noSuchMethod(1); } catch (e) { stdout.println(e.message); }");
  EXPECT_NE(missing.find("has no method"), std::string::npos) << missing;
}

}  // namespace
