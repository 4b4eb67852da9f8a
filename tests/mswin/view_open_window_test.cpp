// View.window on the headless window layer: the options a script gives become a new frame window
// owned by the calling one and sharing its machine: markup or a URL relative to the caller's
// document, the requested state, placement over the caller or on the screen, and the errors of
// missing or wrong options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "html/dom/document.h"
#include "tests/mswin/script_windows_fixture.h"

namespace {

class view_open_window : public mswin_test::script_windows {
 protected:
  view_open_window() : script_windows("view-open-window") {}
  void SetUp() override {
    script_windows::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(dir / "sub");
    std::ofstream(dir / "sub" / "child.html") << "<html><body><p id=x>from file</p></body></html>";
  }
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
