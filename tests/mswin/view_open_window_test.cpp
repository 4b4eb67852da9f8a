// View.window on the headless window layer: the options a script gives become a new frame window
// owned by the calling one and sharing its machine: markup or a URL relative to the caller's
// document, the requested state, placement over the caller or on the screen, and the errors of
// missing or wrong options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "html/dom/document.h"
#include "html/view/window_params.h"
#include "mswin/window.h"
#include "pal/window/message_queue.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tests/mswin/backend_application.h"
#include "tests/mswin/script_console.h"

namespace {

class view_open_window : public ::testing::Test {
 protected:
  void SetUp() override {
    app = backend.start(3);
    ASSERT_TRUE(app);
    for (auto& v : html::view::snapshot_all()) before.push_back(v.ptr());
    count_before = before.size();
    dir = std::filesystem::temp_directory_path() / ("view-open-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sub");
    std::ofstream(dir / "sub" / "child.html") << "<html><body><p id=x>from file</p></body></html>";
  }
  void TearDown() override {
    // Every window the test made, the ones scripts opened included.
    auto all = html::view::snapshot_all();
    for (auto& v : all) {
      if (std::find(before.begin(), before.begin() + count_before, v.ptr()) != before.begin() + count_before) continue;
      if (auto* w = dynamic_cast<mswin::window*>(v.ptr()); w && w->hwnd()) pal::destroy_window(w->hwnd());
    }
    parent = nullptr;
    pump();
    backend.stop();
    std::filesystem::remove_all(dir);
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  // A shown frame with a machine of its own, its client area 400 x 300 at (300, 200), whose
  // document is "parent.html" of the test folder.
  mswin::window* open_parent() {
    std::string page = "<html><body>parent</body></html>";
    html::window_params p(html::window_frame);
    p.x = 300, p.y = 200, p.width = 400, p.height = 300, p.client = 1;
    p.own_vm = 1;
    p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
    std::string url = "file://" + (dir / "parent.html").string();
    p.url = tool::string(tool::chars(url.data(), url.size()));
    app->create_frame(parent, p);
    auto* w = newest();
    if (w && w->hwnd()) pal::show_window(w->hwnd(), pal::SW_SHOW);
    pump();
    return w;
  }
  static std::string run(mswin::window* w, const std::string& text) { return mswin_test::run_script(w, text); }

  // The window made since the last call (the parent included), or null.
  mswin::window* newest() {
    mswin::window* found = nullptr;
    for (auto& v : html::view::snapshot_all())
      if (std::find(before.begin(), before.end(), v.ptr()) == before.end()) {
        before.push_back(v.ptr());
        if (auto* w = dynamic_cast<mswin::window*>(v.ptr())) found = w;
      }
    return found;
  }

  mswin::application* app = nullptr;
  mswin_test::backend_application backend;
  std::vector<html::view*> before;
  size_t count_before = 0;
  tool::handle<html::view> parent;
  std::filesystem::path dir;
};

TEST_F(view_open_window, OptionsWithoutADocumentOrOfTheWrongKindRaise) {
  mswin::window* w = open_parent();
  ASSERT_TRUE(w);
  struct row {
    const char* call;
    const char* message;
  };
  const row rows[] = {
      {"view.window({})", "url or html required"},
      {"view.window({url: \"\", caption: \"c\"})", "url or html required"},
      {"view.window(\"page.html\")", "Wrong type - String(\"page.html\"), expected instance of Object"},
      {"view.window({html: \"<p>x</p>\", width: \"wide\"})",
       "Wrong type - String(\"wide\"), expected instance of integer"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.call);
    EXPECT_EQ(run(w, std::string("try { ") + r.call +
                         "; stdout.println(\"no error\"); } catch (e) { stdout.println(e.message); }"),
              std::string(r.message) + "\n");
  }
  EXPECT_EQ(newest(), nullptr);
}

TEST_F(view_open_window, MarkupBecomesTheDocumentOfAShownWindowOwnedByTheCaller) {
  mswin::window* w = open_parent();
  ASSERT_TRUE(w);
  EXPECT_EQ(run(w,
                "var w = view.window({html: \"<html><body><p id=x>caf\\u00e9</p></body></html>\", caption: \"Tools\", "
                "parameters: {n: 7}});"
                "stdout.println(w instanceof View, w !== view, w.parent === view, w.state, w.caption);"
                "stdout.println(w.root.select(\"#x\").text, w.parameters.n);"),
            "true true true 1 Tools\ncafé 7\n");
  // The new window is a platform window of the caller's machine, owned by the caller's window.
  mswin::window* made = newest();
  ASSERT_TRUE(made && made->hwnd());
  EXPECT_EQ(made->vm, w->vm);
  EXPECT_EQ(made->window_type, html::WINDOW_TYPE_TOOL);
  EXPECT_TRUE(pal::is_window_visible(made->hwnd()));
  EXPECT_EQ(pal::owner_window(made->hwnd()), w->hwnd());
}

TEST_F(view_open_window, CalledWithoutAViewTheRunningScriptsWindowIsTheUnownedParent) {
  mswin::window* w = open_parent();
  ASSERT_TRUE(w);
  EXPECT_EQ(
      run(w, "var open = view.window; var w = open({html: \"<p>x</p>\"}); stdout.println(w.parent === view, w.state);"),
      "true 1\n");
  mswin::window* made = newest();
  ASSERT_TRUE(made && made->hwnd());
  EXPECT_TRUE(made->unowned);
  EXPECT_EQ(pal::owner_window(made->hwnd()), 0u);
}

TEST_F(view_open_window, ARelativeUrlLoadsBesideTheCallersDocument) {
  mswin::window* w = open_parent();
  ASSERT_TRUE(w);
  EXPECT_EQ(run(w, "var w = view.window({url: \"sub/child.html\"}); stdout.println(w.root.select(\"#x\").text);"),
            "from file\n");
}

TEST_F(view_open_window, TheRequestedStateAndTypeAreApplied) {
  mswin::window* w = open_parent();
  ASSERT_TRUE(w);
  struct row {
    const char* options;
    const char* state;
    int32_t type;
  };
  const row rows[] = {
      {"state: View.WINDOW_HIDDEN", "4", html::WINDOW_TYPE_TOOL},
      {"state: View.WINDOW_MAXIMIZED", "3", html::WINDOW_TYPE_TOOL},
      {"state: 99", "1", html::WINDOW_TYPE_TOOL},
      {"type: View.FRAME_WINDOW", "1", html::WINDOW_TYPE_FRAME},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.options);
    EXPECT_EQ(
        run(w, std::string("var w = view.window({html: \"<p>x</p>\", ") + r.options + "}); stdout.println(w.state);"),
        std::string(r.state) + "\n");
    mswin::window* made = newest();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->window_type, r.type);
  }
}

TEST_F(view_open_window, AlignmentCentresOverTheCallerOrOnTheScreen) {
  mswin::window* w = open_parent();
  ASSERT_TRUE(w);
  // The centre of the window's outer rectangle against the centre of the caller's or of the
  // caller's screen work area, each to within a pixel of rounding.
  const char* centre =
      "function centre(a, b, c, d) { return [(a + c) / 2, (b + d) / 2]; }"
      "function near(p, q) { return Math.abs(p[0] - q[0]) <= 1 && Math.abs(p[1] - q[1]) <= 1; }";
  EXPECT_EQ(run(w, std::string(centre) +
                       "var w = view.window({html: \"<p>x</p>\", width: 200, height: 100, alignment: -5});"
                       "var (a, b, c, d) = w.box(#rect, #border, #screen);"
                       "var (e, f, g, h) = view.box(#rect, #border, #screen);"
                       "stdout.println(c - a + 1, d - b + 1, near(centre(a, b, c, d), centre(e, f, g, h)));"),
            "200 100 true\n");
  EXPECT_EQ(
      run(w, std::string(centre) + "var w = view.window({html: \"<p>x</p>\", width: 200, height: 100, alignment: 5});"
                                   "var (a, b, c, d) = w.box(#rect, #border, #screen);"
                                   "var (e, f, g, h) = w.screenBox(#workarea);"
                                   "stdout.println(near(centre(a, b, c, d), centre(e, f, g, h)));"),
      "true\n");
}

}  // namespace
