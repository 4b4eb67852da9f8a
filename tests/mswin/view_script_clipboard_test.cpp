// View.clipboard and View.performDrag on the headless window layer: script values written and
// read back through the window's clipboard, the raw blocks other programs would get, reading
// refused without system information, and drags answered by a drop target of the test's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "mswin/clipboard.h"
#include "pal/window/clipboard.h"
#include "pal/window/drag_drop.h"
#include "pal/window/event_loop.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "tests/mswin/modal_fixture.h"

namespace {

constexpr int script_features_option = 8;
constexpr int64_t all_features = 0xFF;
constexpr int64_t sys_info_feature = 8;
constexpr uint64_t drag_source_state = 0x1000000;

class view_clipboard : public mswin_test::view_modal {
 protected:
  void SetUp() override {
    view_modal::SetUp();
    w = open_parent();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->vm);
    saved_features = w->vm->features;
    w->set_machine_option(script_features_option, all_features);
    ASSERT_TRUE(pal::open_clipboard());
    pal::empty_clipboard();
    pal::close_clipboard();
  }
  void TearDown() override {
    pal::set_headless_clipboard_refusing(false);
    if (w) w->set_machine_option(script_features_option, saved_features);
    view_modal::TearDown();
  }
  int64_t saved_features = 0;
  std::string document_url() { return "file://" + (dir / "parent.html").string(); }

  // The raw block of a format as the clipboard holds it.
  static std::string block_of(uint32_t format) {
    if (!pal::open_clipboard()) return "";
    pal::global_memory b = pal::get_clipboard_data(format);
    pal::close_clipboard();
    return b ? std::string(b->begin(), b->end()) : std::string("(none)");
  }
};

TEST_F(view_clipboard, ObjectsAreWrittenAsTheirItemsAndReadBack) {
  EXPECT_EQ(run("stdout.println(view.clipboard(#put, {text: \"a\", html: \"b\", other: 1}));"
                "stdout.println(view.clipboard(#get, #text));"
                "var (url, html) = view.clipboard(#get, #html); stdout.println(url); stdout.println(html);"),
            "true\na\n" + document_url() + "\n<html><!--StartFragment-->b<!--EndFragment--></html>\n");
  // Other programs get a CF_HTML block naming the document.
  std::string block = block_of(html::clipboard::html_format());
  EXPECT_NE(block.find("SourceUrl:" + document_url() + "\r\n"), std::string::npos) << block;
  EXPECT_EQ(block.rfind("Version:", 0), 0u) << block;

  // An element gives its content (inside its own tags, where the range lies); a link String an
  // empty caption; an empty file list nothing.
  EXPECT_EQ(run("view.root.$(body).html = \"<p id=q>one <b>two</b></p>\";"
                "view.clipboard(#put, {html: $(p#q), link: \"http://x/\", file: []});"
                "var (u, h) = view.clipboard(#get, #html); stdout.println(h);"
                "var (link, caption) = view.clipboard(#get, #url); stdout.println(link, caption.length);"
                "stdout.println(view.clipboard(#get, #file));"
                "view.clipboard(#put, {file: [\"/a\", \"/b\"], text: \"x\", text: \"y\"});"
                "stdout.println(view.clipboard(#get, #file).join(\",\"), view.clipboard(#get, #text));"),
            "<html><!--StartFragment--><p id=\"q\">one <b>two</b></p><!--EndFragment--></html>\nhttp://x/ 0\nnull\n/a,/b y\n");
}

TEST_F(view_clipboard, JsonRoundTripsWithoutTheSignature) {
  EXPECT_EQ(run("view.clipboard(#put, {json: {a: [1, 2], b: \"\\u00e9\"}});"
                "var v = view.clipboard(#get, #json); stdout.println(v.a[1], v.b);"),
            "2 \u00e9\n");
  std::string block = block_of(html::clipboard::registered_format(html::clipboard::json_format_slot));
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(block[0], '{') << block;
}

TEST_F(view_clipboard, ImagesKeepTheirPixelsAndKindsAreAskedOnce) {
  EXPECT_EQ(run("var img = new Image(2, 2, function(g) { g.fillColor(rgba(255, 0, 0)); g.rectangle(0, 0, 1, 2); });"
                "stdout.println(view.clipboard(#put, img));"
                "stdout.println(view.clipboard(#get, #text));"
                "var back = view.clipboard(#get, #picture);"
                "stdout.println(back.width, back.height, back.toBytes(#raw) == img.toBytes(#raw));"),
            "true\nnull\n2 2 true\n");
  // A function answering false at once is called once; the sequence number grows with a put.
  EXPECT_EQ(run("view.clipboard(#put, {text: \"t\", file: \"/f\"});"
                "var calls = []; var n = view.clipboard(function(kind) { calls.push(kind); return false; });"
                "stdout.println(calls.length, typeof n);"
                "var all = []; view.clipboard(#get, function(kind) { all.push(kind); });"
                "stdout.println(all.join(\",\"));"
                "view.clipboard(#put, \"u\"); stdout.println(view.clipboard(function() { return false; }) > n);"),
            "1 integer\ntext,file\ntrue\n");
}

TEST_F(view_clipboard, WrongArgumentsRaise) {
  struct row {
    const char* call;
    const char* message;
  };
  const row rows[] = {
      {"view.clipboard(#put, 5)", "Wrong type - Integer(5), expected instance of string, object or Image"},
      {"view.clipboard(#get, 5)", "Wrong type - Integer(5), expected instance of function or symbol"},
      {"view.clipboard(7)", "Wrong type - Integer(7), expected instance of function, #get or #put"},
      {"view.performDrag(5, 1, 2, {})", "Wrong type - Integer(5), expected instance of Image"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.call);
    EXPECT_EQ(run(std::string("try { ") + r.call + "; stdout.println(\"no error\"); } catch (e) { stdout.println(e.message); }"),
              std::string(r.message) + "\n");
  }
}

TEST_F(view_clipboard, ReadingNeedsSystemInformation) {
  ASSERT_TRUE(pal::open_clipboard());
  pal::set_clipboard_data(pal::CF_UNICODETEXT, pal::utf16_block(u"secret"));
  pal::close_clipboard();
  w->set_machine_option(script_features_option, all_features & ~sys_info_feature);
  EXPECT_EQ(run("stdout.println(view.clipboard(#get, #text));"
                "var calls = 0; var n = view.clipboard(function() { ++calls; }); stdout.println(calls, n);"
                "stdout.println(view.clipboard(#put, \"mine\"));"),
            "null\n0 0\ntrue\n");
  w->set_machine_option(script_features_option, all_features);
  EXPECT_EQ(run("stdout.println(view.clipboard(#get, #text));"), "mine\n");
}

TEST_F(view_clipboard, AWriteTheClipboardRefusesAnswersFalse) {
  pal::set_headless_clipboard_refusing(true);
  EXPECT_EQ(run("stdout.println(view.clipboard(#put, \"x\"));"
                "stdout.println(view.clipboard(#put, new Image(2, 2, function(g) {})));"
                "try { view.clipboard(#put, {text: \"x\"}); } catch (e) { stdout.println(e.message); }"),
            "false\nfalse\nWrong type - Object({\n\ttext:\"x\"\n}), expected instance of string, object or Image\n");
}

// Another program's view of the selection: xclip's output for a target, the window loop kept
// running meanwhile so that this process can answer.
std::string xclip_output(const char* target) {
  int out[2];
  if (pipe(out) != 0) return "(no pipe)";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const char* argv[] = {"xclip", "-selection", "clipboard", "-o", "-t", target, nullptr};
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, "xclip", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return "(no xclip)";
  }
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  for (;;) {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
    pal::wait_for_events(5);
    char buf[256];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
  }
  ssize_t n;
  char buf[256];
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  close(out[0]);
  return text;
}

TEST_F(view_clipboard, OtherProgramsReadWhatScriptsPut) {
  if (std::string(pal::window_driver_name()) != "gtk") GTEST_SKIP() << "needs a display";
  EXPECT_EQ(run("view.clipboard(#put, {text: \"plain\", json: [1, \"a\"], html: \"<b>x</b>\"});"), "");
  EXPECT_EQ(xclip_output("text/plain;charset=utf-8"), "plain");
  std::string json = xclip_output("application/json");
  ASSERT_FALSE(json.empty());
  EXPECT_EQ(json[0], '[') << json;  // no signature EF BB BF
  EXPECT_NE(xclip_output("text/html").find("<b>x</b>"), std::string::npos);
}

// ---- Drags

// A window of the test's own that answers drags: it records what it is offered and drops with
// the effect it was set to choose.
class test_drop_target : public pal::drop_target_sink {
 public:
  uint32_t answer = pal::DROPEFFECT_COPY;
  std::vector<std::string> calls;
  std::function<void()> on_enter;
  pal::hresult drag_enter(pal::data_object* data, uint32_t, int, int, uint32_t& effect) override {
    pal::format_record text{pal::CF_UNICODETEXT};
    calls.push_back("enter " + std::to_string(effect) + (data->query_get_data(text) == pal::S_OK ? " text" : ""));
    if (on_enter) on_enter();
    effect &= answer;
    return pal::S_OK;
  }
  pal::hresult drag_over(uint32_t, int, int, uint32_t& effect) override {
    const pal::cursor_value& c = pal::drag_cursor();
    calls.push_back("over " + std::to_string(effect) + " cursor " + std::to_string(c.width) + "x" +
                    std::to_string(c.height));
    effect &= answer;
    return pal::S_OK;
  }
  pal::hresult drag_leave() override {
    calls.push_back("leave");
    return pal::S_OK;
  }
  pal::hresult drop(pal::data_object*, uint32_t, int, int, uint32_t& effect) override {
    calls.push_back("drop " + std::to_string(effect));
    effect &= answer;
    return pal::S_OK;
  }
};

class view_drag : public view_clipboard {
 protected:
  void SetUp() override {
    view_clipboard::SetUp();
    pal::window_class cls;
    cls.name = u"view-drag-target";
    cls.procedure = pal::default_window_procedure;
    pal::register_class(cls);
    pal::create_window_params c;
    c.class_name = u"view-drag-target";
    c.style = pal::WS_POPUP | pal::WS_VISIBLE;
    c.x = target_x, c.y = target_y, c.width = 200, c.height = 100;
    target_window = pal::create_window(c);
    ASSERT_TRUE(target_window);
    ASSERT_TRUE(pal::register_drag_drop(target_window, &target));
    run("view.root.$(body).html = \"<div id=src style='width:50px;height:20px;background:red'>drag</div>\";");
  }
  void TearDown() override {
    pal::revoke_drag_drop(target_window);
    pal::destroy_window(target_window);
    view_clipboard::TearDown();
  }
  // Over the target and released there; with `escape` the drag is cancelled instead.
  void steps(bool escape = false) {
    const uint32_t held = pal::MK_LBUTTON;
    std::vector<pal::drag_step> s = {{target_x + 50, target_y + 50, held}, {target_x + 60, target_y + 50, held}};
    s.push_back(escape ? pal::drag_step{target_x + 60, target_y + 50, held, true}
                       : pal::drag_step{target_x + 60, target_y + 50, 0});
    pal::set_headless_drag_steps(s);
  }
  static constexpr int target_x = 1200, target_y = 100;
  pal::window_handle target_window = 0;
  test_drop_target target;
};

TEST_F(view_drag, TheModeLimitsTheEffectsAndTheTargetChooses) {
  struct row {
    const char* mode;
    uint32_t answer;
    bool escape;
    const char* offered;
    const char* result;
  };
  const row rows[] = {
      {"", pal::DROPEFFECT_COPY, false, "enter 3 text", "copy"},
      {", #any", pal::DROPEFFECT_MOVE, false, "enter 3 text", "move"},
      {", #move", pal::DROPEFFECT_MOVE | pal::DROPEFFECT_COPY, false, "enter 2 text", "move"},
      {", #link", pal::DROPEFFECT_MOVE | pal::DROPEFFECT_COPY, false, "enter 1 text", "copy"},
      {", #copy", pal::DROPEFFECT_MOVE, false, "enter 1 text", "null"},  // the target takes nothing offered
      {"", pal::DROPEFFECT_COPY, true, "enter 3 text", "null"},          // no drop
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.mode + std::to_string(r.escape));
    target.calls.clear();
    target.answer = r.answer;
    steps(r.escape);
    EXPECT_EQ(run(std::string("stdout.println(view.performDrag($(#src), {text: \"t\"}") + r.mode + "));"),
              std::string(r.result) + "\n");
    ASSERT_FALSE(target.calls.empty());
    EXPECT_EQ(target.calls[0], r.offered);
  }
}

TEST_F(view_drag, TheElementIsTheDragSourceAndTheViewDraggingWhileTheDragLasts) {
  html::element* src = nullptr;
  std::vector<bool> during;
  target.on_enter = [&] {
    src = w->current_document()->element_by_id(tool::wchars(u"src"));
    during.push_back(src && (src->state & drag_source_state) != 0);
    during.push_back(w->drag_in_progress);
  };
  steps();
  EXPECT_EQ(run("stdout.println(view.performDrag($(#src), {text: \"t\"}));"
                "stdout.println($(#src).state.dragsource);"),
            "copy\nfalse\n");
  EXPECT_EQ(during, (std::vector<bool>{true, true}));
  EXPECT_FALSE(w->drag_in_progress);
  // A source taken out of the document during the drag loses the state all the same.
  target.on_enter = [&] {
    if (html::element* e = w->current_document()->element_by_id(tool::wchars(u"src"))) e->detach(false, w);
  };
  steps();
  EXPECT_EQ(run("var s = $(#src); stdout.println(view.performDrag(s, {text: \"t\"}), $(#src), s.state.dragsource);"),
            "copy undefined false\n");
}

TEST_F(view_drag, TimersFireWhileTheDragLoopRuns) {
  // The pointer rests over the target before it is released; the document's timer, armed just
  // before the drag, ticks meanwhile.
  const uint32_t held = pal::MK_LBUTTON;
  pal::drag_step rest{target_x + 60, target_y + 50, held};
  rest.pause_ms = 100;
  pal::set_headless_drag_steps({{target_x + 50, target_y + 50, held}, rest, {target_x + 60, target_y + 50, 0}});
  EXPECT_EQ(run("var ticks = 0; function tick() { ++ticks; return true; } $(#src).timer(10, tick);"
                "var r = view.performDrag($(#src), {text: \"t\"}); var during = ticks; $(#src).timer(0, tick);"
                "stdout.println(r, during > 0);"),
            "copy true\n");
  // A quit taken while the pointer rests ends the drag, and stays for the outer loop.
  target.on_enter = [] { pal::post_quit(7); };
  pal::set_headless_drag_steps({{target_x + 50, target_y + 50, held}, rest, {target_x + 60, target_y + 50, 0}});
  EXPECT_EQ(run("stdout.println(view.performDrag($(#src), {text: \"t\"}));"), "null\n");
  pal::message m;
  ASSERT_TRUE(pal::peek_message(m, 0, pal::WM_QUIT, pal::WM_QUIT, pal::PM_REMOVE));
  EXPECT_EQ(m.wparam, 7u);
}

TEST_F(view_drag, AnImageIsDraggedWithItsOffset) {
  steps();
  EXPECT_EQ(run("var img = new Image(16, 8, function(g) { g.fillColor(rgba(0, 0, 255)); g.rectangle(0, 0, 16, 8); });"
                "stdout.println(view.performDrag(img, 3, 4, {text: \"t\"}, #copy));"),
            "copy\n");
  ASSERT_GE(target.calls.size(), 2u);
  EXPECT_EQ(target.calls[1].rfind("over 1 cursor ", 0), 0u) << target.calls[1];
  EXPECT_NE(target.calls[1], "over 1 cursor 0x0");  // the image became the drag's cursor
}

}  // namespace
