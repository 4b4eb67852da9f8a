// Input contexts, headless: what the input method reports becomes WM_IME_* messages in the order
// and with the flags of the message contract, readable from the context while each is handled;
// detached windows hear nothing; completion commits what is shown (or what the input method
// commits while it is reset) and ends once; candidate forms, the recorded caret, the keyboard's
// language by locale, and the key an input method takes.
#include <gdk/gdkkeysyms.h>
#include <unicode/uloc.h>

#include <string>

#include "pal/window/focus.h"
#include "pal/window/input.h"
#include "pal/window/input_method.h"
#include "tests/pal/window_fixture.h"

namespace pal::testing {
namespace {

// A message as the window heard it, with the context's strings read while it was handled.
struct seen {
  uint32_t code;
  uintptr_t wparam;
  intptr_t lparam;
  std::u16string composing, result;
  friend bool operator==(const seen&, const seen&) = default;
};

std::ostream& operator<<(std::ostream& os, const seen& s) {
  return os << std::hex << "{0x" << s.code << " w 0x" << s.wparam << " l 0x" << s.lparam << " '"
            << std::string(s.composing.begin(), s.composing.end()) << "' '"
            << std::string(s.result.begin(), s.result.end()) << "'}";
}

constexpr uint32_t START = 0x010D, END = 0x010E, COMPOSITION = 0x010F, SETCONTEXT = 0x0281;
constexpr intptr_t changed_flags = 0x0008 | 0x0010 | 0x0080;  // string, attributes, cursor
constexpr intptr_t result_flag = 0x0800;

class input_contexts : public window_test {
 protected:
  void SetUp() override {
    window_test::SetUp();
    hook = [this](window_handle w, uint32_t code, uintptr_t wp, intptr_t lp, intptr_t&) {
      if ((code >= START && code <= COMPOSITION) || code == SETCONTEXT)
        log.push_back({code, wp, lp, composition_string(window_input_context(w), GCS_COMPSTR),
                       composition_string(window_input_context(w), GCS_RESULTSTR)});
      return false;
    };
  }
  void TearDown() override {
    set_headless_input_method_reset(nullptr);
    window_test::TearDown();
  }
  std::vector<seen> log;
};

TEST_F(input_contexts, ReportsBecomeMessagesInOrder) {
  window_handle w = make();
  input_context c = window_input_context(w);
  ASSERT_EQ(c, input_context(w));
  // A change without a start starts the composition first.
  EXPECT_TRUE(composition_changed(w, u"ka", {ATTR_INPUT, ATTR_TARGET_CONVERTED}, 1));
  EXPECT_EQ(composition_attributes(c), (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(composition_cursor(c), 1);
  EXPECT_FALSE(composition_started(w));  // one start per composition
  EXPECT_TRUE(composition_changed(w, u"kan", {}, 3));
  EXPECT_TRUE(composition_committed(w, u"K"));
  EXPECT_TRUE(composition_ended(w));
  EXPECT_FALSE(composition_ended(w));
  EXPECT_FALSE(composition_active(c));
  EXPECT_TRUE(input_context_focused(w, false));
  EXPECT_EQ(log, (std::vector<seen>{{START, 0, 0, u"", u""},
                                   {COMPOSITION, 'a', changed_flags, u"ka", u""},
                                   {COMPOSITION, 'n', changed_flags, u"kan", u""},
                                   {COMPOSITION, 'K', result_flag, u"kan", u"K"},
                                   {END, 0, 0, u"", u"K"},
                                   {SETCONTEXT, 0, intptr_t(0xC000000F), u"", u"K"}}));
  // Other kinds read nothing.
  EXPECT_EQ(composition_string(c, GCS_COMPATTR), u"");
}

TEST_F(input_contexts, DetachedWindowsHearNothing) {
  window_handle w = make();
  EXPECT_TRUE(composition_changed(w, u"a", {0}, 1));
  log.clear();
  EXPECT_TRUE(associate_input_context(w, false));
  EXPECT_EQ(window_input_context(w), 0u);
  EXPECT_FALSE(composition_started(w));
  EXPECT_FALSE(composition_changed(w, u"b", {0}, 1));
  EXPECT_FALSE(composition_committed(w, u"b"));
  EXPECT_FALSE(composition_ended(w));  // the detached composition went with the context
  EXPECT_FALSE(set_candidate_form(input_context(w), {}));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(associate_input_context(w, true));
  EXPECT_EQ(window_input_context(w), input_context(w));
  EXPECT_FALSE(composition_active(window_input_context(w)));
  // A window that is gone has no context and takes no report.
  destroy_window(w);
  EXPECT_EQ(window_input_context(w), 0u);
  EXPECT_FALSE(associate_input_context(w, true));
  EXPECT_FALSE(composition_started(w));
}

TEST_F(input_contexts, CompletionCommitsWhatIsShownAndEndsOnce) {
  struct row {
    const char* name;
    std::function<void(window_handle)> reset;  // what the input method does when reset
    std::u16string result, composing;  // the result, and the string being composed then
  } rows[] = {
      {"an input method that drops its text", nullptr, u"shown", u"shown"},
      {"one that reports an empty string and its end", [](window_handle w) {
         composition_changed(w, u"", {}, 0);
         composition_ended(w);
       }, u"shown", u""},
      {"one that commits while reset", [](window_handle w) {
         composition_committed(w, u"com");
         composition_committed(w, u"mitted");
         composition_ended(w);
       }, u"committed", u"shown"},
  };
  for (const row& r : rows) {
    window_handle w = make();
    set_headless_input_method_reset(r.reset);
    composition_changed(w, u"shown", {0, 0, 0, 0, 0}, 5);
    log.clear();
    EXPECT_TRUE(complete_composition(window_input_context(w))) << r.name;
    EXPECT_EQ(log, (std::vector<seen>{{COMPOSITION, r.result.back(), result_flag, r.composing, r.result},
                                     {END, 0, 0, u"", r.result}}))
        << r.name;
    EXPECT_FALSE(complete_composition(window_input_context(w))) << r.name;
  }
  // Nothing to complete without a composition.
  window_handle idle = make();
  EXPECT_FALSE(complete_composition(window_input_context(idle)));
  EXPECT_FALSE(complete_composition(0));
}

TEST_F(input_contexts, CandidateFormsByIndex) {
  window_handle w = make();
  input_context c = window_input_context(w);
  candidate_form out;
  EXPECT_FALSE(candidate_form_of(c, 0, out));
  EXPECT_TRUE(set_candidate_form(c, {0, CFS_CANDIDATEPOS, 5, 6, {}}));
  EXPECT_TRUE(set_candidate_form(c, {1, CFS_CANDIDATEPOS, 7, 8, {}}));
  EXPECT_TRUE(set_candidate_form(c, {0, CFS_EXCLUDE, 5, 6, {5, 6, 7, 26}}));
  ASSERT_TRUE(candidate_form_of(c, 0, out));
  EXPECT_EQ(out.style, CFS_EXCLUDE);
  EXPECT_EQ(out.area, (window_rect{5, 6, 7, 26}));
  ASSERT_TRUE(candidate_form_of(c, 1, out));
  EXPECT_EQ(out.x, 7);
  EXPECT_FALSE(candidate_form_of(0, 0, out));
}

TEST_F(input_contexts, TheCaretIsRecordedForItsWindow) {
  window_handle w = make(), other = make();
  caret_record c;
  EXPECT_FALSE(set_caret_position(1, 1));
  EXPECT_FALSE(destroy_caret());
  ASSERT_TRUE(create_caret(w, 1, 1));
  EXPECT_TRUE(set_caret_position(100, 220));
  ASSERT_TRUE(thread_caret(c));
  EXPECT_EQ(c.window, w);
  EXPECT_EQ(c.width * 1000 + c.height, 1001);
  EXPECT_EQ(c.x * 1000 + c.y, 100220);
  // Another window's caret replaces it; the caret goes with its window.
  ASSERT_TRUE(create_caret(other, 2, 3));
  ASSERT_TRUE(thread_caret(c));
  EXPECT_EQ(c.window, other);
  EXPECT_EQ(c.x, 0);
  destroy_window(other);
  EXPECT_FALSE(thread_caret(c));
  EXPECT_FALSE(create_caret(other, 1, 1));
  ASSERT_TRUE(create_caret(w, 1, 1));
  EXPECT_TRUE(destroy_caret());
  EXPECT_FALSE(thread_caret(c));
}

TEST(keyboard_language, IsTheUserLocales) {
  std::string saved = uloc_getDefault();
  struct {
    const char* locale;
    uint16_t language;
  } rows[] = {{"ja_JP", 0x0411}, {"ko_KR", 0x0412}, {"zh_CN", 0x0804}, {"zh_TW", 0x0404}, {"en_US", 0x0409}};
  for (const auto& r : rows) {
    UErrorCode err = U_ZERO_ERROR;
    uloc_setDefault(r.locale, &err);
    ASSERT_TRUE(U_SUCCESS(err)) << r.locale;
    EXPECT_EQ(keyboard_language(), r.language) << r.locale;
  }
  UErrorCode err = U_ZERO_ERROR;
  uloc_setDefault(saved.c_str(), &err);
}

TEST_F(input_contexts, APressTakenForACompositionHasNoCharacters) {
  window_handle w = make();
  set_focus(w);
  reset_input_state();
  key_event k;
  k.keycode = 22, k.keyval = k.base_keyval = GDK_KEY_BackSpace, k.composing = true;
  translate_key(k);
  EXPECT_LT(key_state(VK_BACK), 0);
  k.press = false;
  translate_key(k);
  std::vector<std::pair<uint32_t, uintptr_t>> keys;
  message m;
  while (peek_message(m, 0, 0, 0, PM_REMOVE))
    if (m.code >= WM_KEYDOWN && m.code <= WM_UNICHAR) keys.push_back({m.code, m.wparam});
  // The input method's key, no backspace character; the release is the key's own.
  EXPECT_EQ(keys, (std::vector<std::pair<uint32_t, uintptr_t>>{{0x0100, 0xE5}, {0x0101, 0x08}}));
  reset_input_state();
}

}  // namespace
}  // namespace pal::testing
