// The input method of engine windows, headless: the highlighted clause and the string reads as
// tables, then the dispatcher's WM_IME_* rules driven through the window layer's stand-in input
// method into a window recording the view's composition texts: kinds, ranges, carets, the end of
// an unfinished composition, presses and context changes that complete one, the caret and
// candidate forms per language, the focus code switching the input method, and the touch keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/selector_queries.h"
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/view_callback.h"
#include "mswin/ime_state.h"
#include "mswin/touch_keyboard.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "pal/display.h"
#include "pal/window/focus.h"
#include "pal/window/window_geometry.h"
#include "pal/window/input.h"
#include "pal/window/input_method.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"

namespace {

using strings = std::vector<std::string>;
using rect = gool::geom::rect_t<int>;

constexpr uint16_t japanese = 0x0411, korean = 0x0412, chinese = 0x0804, english = 0x0409;
constexpr uint32_t COMPSTR = 0x0008, COMPATTR = 0x0010, RESULTSTR = 0x0800, NOMOVECARET = 0x4000;

std::string narrow(tool::wchars text) {
  tool::string utf8(text);
  return std::string(utf8.view().start, utf8.length());
}
std::string text_of(const rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// An engine window recording the composition texts and presses the dispatcher hands its view.
class ime_window : public mswin::window {
 public:
  explicit ime_window(const html::window_params& p) : mswin::window(p) {}
  strings calls;
  bool on_ime_text(int kind, tool::wchars text, int32_t start, int32_t end, int32_t caret) override {
    calls.push_back(std::to_string(kind) + " '" + narrow(text) + "' " + std::to_string(start) + "," +
                    std::to_string(end) + (caret == int32_t(0x80000000u) ? " none" : " " + std::to_string(caret)));
    return true;
  }
  bool on_mouse_raw(uint32_t code, uint32_t, uint32_t, gool::geom::point_t<int>) override {
    if (code == html::MOUSE_DOWN || code == html::MOUSE_UP) calls.push_back("mouse " + std::to_string(code));
    return true;
  }
};

void make_ime_window(tool::handle<html::view>& out, const html::window_params& p) { out = new ime_window(p); }

// An editor's behaviour: it asks for the input method when it gets the focus and knows its caret.
struct editor_behavior : html::ctl {
  rect caret{2, 3, 2, 20};
  tool::chars name() const override { return tool::chars(" ime-editor"); }  // internal: kept by restyles
  bool on_focus(html::view*, html::element*, html::event_focus& e) override {
    e.wants_input_method = 1;
    return false;
  }
  bool get_caret_rect(html::view*, html::element*, rect& out) override {
    out = caret;
    return true;
  }
};

const char* const page =
    "<html><body><p#edit tabindex=0>edit</p><p#other tabindex=0>other</p></body></html>";

class window_ime : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mswin::register_child_class());
    mswin::set_window_view_maker(make_ime_window);
    pal::reset_input_state();
  }
  void TearDown() override {
    for (pal::window_handle h : windows)
      if (pal::is_window(h)) pal::destroy_window(h);
    pump();
    mswin::set_window_view_maker(nullptr);
    pal::set_headless_input_method_reset(nullptr);
    pal::reset_input_state();
  }
  // A shown and focused engine window of the keyboard language, associated with its context.
  ime_window* open(uint16_t language) {
    pal::create_window_params c;
    c.class_name = mswin::child_class_name;
    c.style = pal::WS_POPUP;
    c.x = 100, c.y = 50, c.width = 200, c.height = 100;
    pal::window_handle h = pal::create_window(c);
    windows.push_back(h);
    auto* w = dynamic_cast<ime_window*>(mswin::window::from_handle(h));
    if (!w) return nullptr;
    std::string m(page);
    EXPECT_TRUE(w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), "about:test"));
    pal::show_window(h, pal::SW_SHOW);
    pal::set_focus(h);
    pump();
    pal::associate_input_context(h, true);
    w->ime.language = language;
    w->calls.clear();
    return w;
  }
  // A plain window of the layer whose context the table tests fill.
  pal::window_handle plain() {
    pal::window_class cls;
    cls.name = u"ime-test-plain";
    cls.procedure = pal::default_window_procedure;
    pal::register_class(cls);
    pal::create_window_params c;
    c.class_name = cls.name;
    c.width = c.height = 10;
    pal::window_handle h = pal::create_window(c);
    windows.push_back(h);
    return h;
  }
  html::element* element(ime_window* w, const char16_t* selector) {
    return html::select_first(w, w->root_element.ptr(), tool::wchars(selector), false, false);
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  static bool handled_of(pal::window_handle h, uint32_t message, uintptr_t wp, intptr_t lp) {
    bool handled = false;
    EXPECT_EQ(mswin::handle_window_message(h, message, wp, lp, &handled), 0);
    return handled;
  }
  std::vector<pal::window_handle> windows;
};

TEST_F(window_ime, TargetClauseByLanguageAndAttributes) {
  struct row {
    const char* name;
    uint16_t language;
    uint32_t flags;
    std::u16string text;
    std::vector<uint8_t> attributes;
    int32_t start, end;
  } rows[] = {
      {"japanese target after input", japanese, COMPSTR | COMPATTR, u"abcd", {0, 1, 1, 2}, 1, 3},
      {"japanese target not converted", japanese, COMPSTR | COMPATTR, u"abc", {0, 3, 3}, 1, 3},
      {"japanese target to the end", japanese, COMPATTR, u"abc", {2, 1, 3}, 1, 3},
      {"japanese without a target", japanese, COMPSTR | COMPATTR, u"abc", {0, 0, 0}, 0, 3},
      {"japanese without attributes", japanese, COMPSTR | COMPATTR, u"abc", {}, -1, -1},
      {"japanese without the attribute flag", japanese, COMPSTR, u"abc", {0, 1, 1}, -1, -1},
      // More attributes than units: the clause stays within the string.
      {"attributes past the string, target inside", japanese, COMPATTR, u"ab", {0, 1, 1, 1}, 1, 2},
      {"attributes past the string, target past it", japanese, COMPATTR, u"ab", {0, 0, 0, 1, 1}, 2, 2},
      {"attributes past the string, no target", japanese, COMPATTR, u"ab", {0, 0, 0, 0}, 0, 2},
      {"korean composing in place", korean, COMPSTR | NOMOVECARET, u"han", {}, 0, 1},
      {"korean with a moving caret", korean, COMPSTR | COMPATTR, u"han", {0, 1, 0}, -1, -1},
      {"chinese", chinese, COMPSTR | COMPATTR | NOMOVECARET, u"abc", {0, 1, 0}, -1, -1},
  };
  pal::window_handle h = plain();
  pal::input_context context = pal::window_input_context(h);
  for (const row& r : rows) {
    pal::composition_changed(h, r.text, r.attributes, 0);
    mswin::ime_state state;
    state.language = r.language;
    mswin::ime_text out;
    out.text = tool::wstring(r.text.data(), r.text.size());
    mswin::ime_target_clause(state, context, r.flags, out);
    EXPECT_EQ(std::to_string(out.clause_start) + "," + std::to_string(out.clause_end),
              std::to_string(r.start) + "," + std::to_string(r.end))
        << r.name;
  }
}

TEST_F(window_ime, StringsAreReadWhenTheFlagsNameThem) {
  pal::window_handle h = plain();
  pal::input_context context = pal::window_input_context(h);
  pal::composition_changed(h, u"kana", {0, 0, 0, 0}, 4);
  mswin::ime_text out;
  EXPECT_FALSE(mswin::ime_read_string(context, COMPATTR, COMPSTR, out));
  EXPECT_FALSE(mswin::ime_read_string(context, COMPSTR | RESULTSTR, RESULTSTR, out));  // no result yet
  ASSERT_TRUE(mswin::ime_read_string(context, COMPSTR | RESULTSTR, COMPSTR, out));
  EXPECT_EQ(narrow(out.text), "kana");
  EXPECT_EQ(out.string_kind, COMPSTR);
  pal::composition_committed(h, u"K");
  ASSERT_TRUE(mswin::ime_read_string(context, RESULTSTR, RESULTSTR, out));
  EXPECT_EQ(narrow(out.text), "K");
  EXPECT_EQ(out.string_kind, RESULTSTR);
  EXPECT_FALSE(mswin::ime_read_string(0, COMPSTR, COMPSTR, out));
}

TEST_F(window_ime, CompositionsBecomeTheViewsTexts) {
  ime_window* w = open(japanese);
  ASSERT_NE(w, nullptr);
  pal::window_handle h = w->hwnd();
  pal::composition_started(h);
  EXPECT_EQ(w->ime.composing, 0);
  pal::composition_changed(h, u"abcd", {0, 1, 1, 2}, 2);
  EXPECT_EQ(w->ime.composing, 1);
  pal::composition_changed(h, u"abcde", {0, 0, 0, 0, 0}, 5);
  pal::composition_committed(h, u"AB");
  EXPECT_EQ(w->ime.composing, 0);
  pal::composition_ended(h);  // the result left nothing to empty
  // A composition that ends unfinished empties the text.
  pal::composition_changed(h, u"x", {0}, 1);
  pal::composition_ended(h);
  EXPECT_EQ(w->ime.composing, 0);
  EXPECT_EQ(w->calls, (strings{"0 'abcd' 1,2 2", "0 'abcde' 0,4 5", "1 'AB' 0,-1 none", "0 'x' 0,0 1",
                               "0 '' 0,-1 none"}));
}

TEST_F(window_ime, TheCaretOnlyWithinTheText) {
  ime_window* w = open(english);
  ASSERT_NE(w, nullptr);
  struct {
    int32_t cursor;
    const char* expected;
  } rows[] = {{0, "0 'abc' 0,-1 0"}, {3, "0 'abc' 0,-1 3"}, {4, "0 'abc' 0,-1 none"}, {-1, "0 'abc' 0,-1 none"}};
  for (const auto& r : rows) {
    w->calls.clear();
    pal::composition_changed(w->hwnd(), u"abc", {0, 1, 0}, r.cursor);
    EXPECT_EQ(w->calls, strings{r.expected}) << r.cursor;
  }
}

TEST_F(window_ime, HandledFlagsOfTheMessages) {
  ime_window* w = open(english);
  ASSERT_NE(w, nullptr);
  pal::window_handle h = w->hwnd();
  EXPECT_TRUE(handled_of(h, pal::WM_IME_STARTCOMPOSITION, 0, 0));
  EXPECT_TRUE(handled_of(h, pal::WM_IME_COMPOSITION, 0, 0));
  EXPECT_FALSE(handled_of(h, pal::WM_IME_ENDCOMPOSITION, 0, 0));
  EXPECT_TRUE(handled_of(h, pal::WM_IME_SETCONTEXT, 1, intptr_t(pal::ISC_SHOWUIALL)));
  EXPECT_EQ(w->ime.context_active, 1);
  EXPECT_TRUE(handled_of(h, pal::WM_IME_SETCONTEXT, 0, intptr_t(pal::ISC_SHOWUIALL)));
  EXPECT_EQ(w->ime.context_active, 0);
  // Flags that name no string deliver nothing.
  EXPECT_TRUE(w->calls.empty());
}

TEST_F(window_ime, PressesAndContextChangesCompleteTheComposition) {
  ime_window* w = open(japanese);
  ASSERT_NE(w, nullptr);
  pal::window_handle h = w->hwnd();
  pal::composition_changed(h, u"abc", {0, 0, 0}, 3);
  bool handled = false;
  // A release or a double click leaves it; a press completes it before the view sees the press.
  mswin::handle_window_message(h, pal::WM_LBUTTONUP, 0, pal::point_lparam(5, 5), &handled);
  mswin::handle_window_message(h, pal::WM_LBUTTONDBLCLK, 1, pal::point_lparam(5, 5), &handled);
  mswin::handle_window_message(h, pal::WM_LBUTTONDOWN, 1, pal::point_lparam(5, 5), &handled);
  EXPECT_FALSE(pal::composition_active(pal::window_input_context(h)));
  pal::composition_changed(h, u"de", {0, 0}, 2);
  handled_of(h, pal::WM_IME_SETCONTEXT, 1, intptr_t(pal::ISC_SHOWUIALL));
  EXPECT_EQ(w->calls, (strings{"0 'abc' 0,2 3", "mouse 3", "1 'abc' 0,-1 none", "mouse 4", "0 'de' 0,1 2",
                               "1 'de' 0,-1 none"}));
  EXPECT_EQ(w->ime.composing, 0);
}

TEST_F(window_ime, CaretAndCandidateFormsByLanguage) {
  struct row {
    const char* name;
    uint16_t language;
    const char* caret;  // the system caret's position, "none" without one
    pal::window_rect exclusion;
  } rows[] = {
      {"japanese: the caret below", japanese, "100,220", {100, 200, 102, 220}},
      {"chinese: the caret at the top", chinese, "100,200", {100, 200, 102, 220}},
      {"korean: no caret, one pixel lower", korean, "none", {100, 201, 102, 221}},
      {"english: no caret", english, "none", {100, 200, 102, 220}},
  };
  for (const row& r : rows) {
    ime_window* w = open(r.language);
    ASSERT_NE(w, nullptr);
    pal::window_handle h = w->hwnd();
    w->ime.caret = {100, 200, 101, 219};
    handled_of(h, pal::WM_IME_STARTCOMPOSITION, 0, 0);
    pal::input_context context = pal::window_input_context(h);
    pal::candidate_form form;
    ASSERT_TRUE(pal::candidate_form_of(context, 0, form)) << r.name;
    EXPECT_EQ(form.style, pal::CFS_EXCLUDE) << r.name;
    EXPECT_EQ(form.area, r.exclusion) << r.name;
    EXPECT_EQ(form.y, r.exclusion.top) << r.name;
    pal::caret_record caret;
    std::string at = pal::thread_caret(caret) && caret.window == h
                         ? std::to_string(caret.x) + "," + std::to_string(caret.y) + " " +
                               std::to_string(caret.width) + "x" + std::to_string(caret.height)
                         : "none";
    EXPECT_EQ(at, std::string(r.caret) + (std::string(r.caret) == "none" ? "" : " 1x1")) << r.name;
    // The end of the composition takes the caret away.
    handled_of(h, pal::WM_IME_ENDCOMPOSITION, 0, 0);
    EXPECT_FALSE(pal::thread_caret(caret)) << r.name;
    EXPECT_EQ(w->ime.caret_created, 0) << r.name;
  }
}

TEST_F(window_ime, TheCaretIsMadeOncePerComposition) {
  ime_window* w = open(chinese);
  ASSERT_NE(w, nullptr);
  pal::window_handle h = w->hwnd();
  handled_of(h, pal::WM_IME_STARTCOMPOSITION, 0, 0);
  EXPECT_EQ(w->ime.caret_created, 1);
  ASSERT_TRUE(pal::set_caret_position(7, 8));
  handled_of(h, pal::WM_IME_STARTCOMPOSITION, 0, 0);
  pal::caret_record caret;
  ASSERT_TRUE(pal::thread_caret(caret));
  EXPECT_EQ(caret.x * 100 + caret.y, 708);  // not made again, which would put it at 0,0
  // Without a caret rectangle no candidate form is set.
  pal::candidate_form form;
  EXPECT_FALSE(pal::candidate_form_of(pal::window_input_context(h), 0, form));
}

TEST_F(window_ime, TheFocusSwitchesTheInputMethod) {
  ime_window* w = open(english);
  ASSERT_NE(w, nullptr);
  pal::window_handle h = w->hwnd();
  html::element* edit = element(w, u"#edit");
  html::element* other = element(w, u"#other");
  ASSERT_TRUE(edit && other);
  tool::handle<editor_behavior> editor(new editor_behavior);
  ASSERT_TRUE(edit->attach_behavior(w, editor));
  // The editor asks for the input method at its content box (the window's activation may have
  // given it the focus before it was an editor).
  ASSERT_TRUE(w->set_focus_element(other, 0));
  ASSERT_TRUE(w->set_focus_element(edit, 0));
  ASSERT_EQ(w->focus_element.ptr(), edit);
  ASSERT_NE(pal::window_input_context(h), 0u);
  EXPECT_EQ(text_of(w->ime.caret), text_of(edit->content_box(w, 4)));
  // Each composition puts the candidates at the editor's caret in the view.
  pal::composition_changed(h, u"ab", {0, 0}, 2);
  gool::geom::point_t<int> origin = edit->view_position(w);
  EXPECT_EQ(text_of(w->ime.caret), text_of({origin.x + 2, origin.y + 3, origin.x + 2, origin.y + 20}));
  pal::candidate_form form;
  ASSERT_TRUE(pal::candidate_form_of(pal::window_input_context(h), 0, form));
  EXPECT_EQ(form.area, (pal::window_rect{origin.x + 2, origin.y + 3, origin.x + 3, origin.y + 21}));
  // An element that does not ask for it: the composition is completed, the context detached.
  w->calls.clear();
  ASSERT_TRUE(w->set_focus_element(other, 0));
  EXPECT_EQ(w->calls, strings{"1 'ab' 0,-1 none"});
  EXPECT_EQ(pal::window_input_context(h), 0u);
  EXPECT_FALSE(pal::composition_started(h));
  // Enabling for the focus element, whichever it is, associates the context at its content box.
  EXPECT_TRUE(w->enable_ime(true));
  EXPECT_NE(pal::window_input_context(h), 0u);
  EXPECT_EQ(text_of(w->ime.caret), text_of(other->content_box(w, 4)));
  // Without a focus element, enabling switches it off.
  w->focus_element = nullptr;
  EXPECT_FALSE(w->enable_ime(true));
  EXPECT_EQ(pal::window_input_context(h), 0u);
}

// A host that takes the touch keyboard requests it is asked.
struct keyboard_host : html::view_callback {
  bool takes = false;
  strings asked;
  bool toggle_touch_keyboard(html::view*, bool show) override {
    asked.push_back(show ? "show" : "hide");
    return takes;
  }
};

struct touch_display : pal::display_driver {
  pal::display_resolution resolution() override { return {96, 96}; }
  uint32_t sys_color(int) override { return 0; }
  pal::display_capabilities capabilities() override {
    pal::display_capabilities c;
    c.touch_screen = true;
    return c;
  }
};

TEST_F(window_ime, TheTouchKeyboardAsksTheHostFirstAndStartsNothing) {
  ime_window* w = open(english);
  ASSERT_NE(w, nullptr);
  tool::handle<keyboard_host> host(new keyboard_host);
  w->host_callback = host.ptr();
  for (bool takes : {true, false}) {
    host->takes = takes;
    EXPECT_TRUE(w->toggle_touch_keyboard(true));
    EXPECT_TRUE(w->toggle_touch_keyboard(false));
  }
  EXPECT_EQ(host->asked, (strings{"show", "hide", "show", "hide"}));
  w->host_callback = nullptr;
  EXPECT_TRUE(w->toggle_touch_keyboard(true));
  // A desktop without a touch screen has a keyboard; with one the devices cannot be listed.
  EXPECT_TRUE(mswin::has_hardware_keyboard());
  touch_display touch;
  pal::set_display(&touch);
  EXPECT_FALSE(mswin::has_hardware_keyboard());
  EXPECT_FALSE(mswin::show_touch_keyboard());
  pal::set_display(nullptr);
  EXPECT_FALSE(mswin::show_touch_keyboard());
}

}  // namespace
