// The page runner's grammar: escapes of typed text and how printed text reads back, key words
// with modifiers and the characters they type, and the beep count a print line reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "html/view/desktop_services.h"
#include "tools/page_events.h"

namespace {

using page_events::decode_text;
using page_events::printable;

TEST(page_events_text, EscapesGiveUnitsAndPrintingReadsBack) {
  struct row {
    const char* line;
    std::u16string units;
  };
  const row rows[] = {
      {"a\\sb\\n\\t\\r\\\\", u"a b\n\t\r\\"},
      {"\\u{1F600}", u"\U0001F600"},          // one code point: a pair
      {"\\uD83D\\uDE00", u"\U0001F600"},      // two units make the same pair
      {"x\\uD800y", std::u16string(u"x") + char16_t(0xD800) + u"y"},  // a lone unit stays alone
      {"é€", u"é€"},
      {"\xFF", u"\uFFFD"},                    // a malformed byte
      {"end\\", u"end\\"},                    // a final backslash stands for itself
  };
  for (const row& r : rows) {
    EXPECT_EQ(decode_text(r.line), r.units) << r.line;
    EXPECT_EQ(decode_text(printable(r.units)), r.units) << r.line;
  }
  EXPECT_EQ(printable(std::u16string(u"a\u0001") + char16_t(0xDC00)), "a\\u0001\\uDC00");
}

TEST(page_events_keys, WordsGiveKeyStateAndCharacters) {
  struct row {
    const char* word;
    uint32_t virtual_key, key_state;
    std::u16string typed;
  };
  const row rows[] = {
      {"a", 'A', 0, u"a"},
      {"A", 'A', 2, u"A"},
      {"Shift+a", 'A', 2, u"A"},
      {"Ctrl+a", 'A', 1, u"\x01"},
      {"Alt+x", 'X', 4, u"x"},
      {"Ctrl+Alt+e", 'E', 5, u""},
      {"?", 0xBF, 2, u"?"},
      {"!", '1', 2, u"!"},
      {"+", 0xBB, 2, u"+"},
      {"Ctrl++", 0xBB, 3, u""},
      {"Enter", 13, 0, u"\r"},
      {"Ctrl+Backspace", 8, 1, u"\x7F"},
      {"Ctrl+Shift+Home", 0x24, 1 | 2 | 32, u""},
      {"Delete", 0x2E, 32, u""},
      {"F12", 0x7B, 0, u""},
  };
  for (const row& r : rows) {
    uint32_t vk = 0, state = 0;
    std::u16string typed;
    ASSERT_TRUE(page_events::parse_key(r.word, vk, state, typed)) << r.word;
    EXPECT_EQ(vk, r.virtual_key) << r.word;
    EXPECT_EQ(state, r.key_state) << r.word;
    EXPECT_EQ(typed, r.typed) << r.word;
  }
  for (const char* bad : {"F13", "F0", "Meta+a", "Nothing", "", "Ctrl+"}) {
    uint32_t vk = 0, state = 0;
    std::u16string typed;
    EXPECT_FALSE(page_events::parse_key(bad, vk, state, typed)) << bad;
  }
}

TEST(page_events_print, BeepsCountFromTheRunsStart) {
  html::window_params p(html::window_frame);
  tool::handle<vks::offscreen_xview> v(new vks::offscreen_xview(nullptr, {100, 100}, {96, 96}, p));
  page_events::offscreen_host h(v);
  page_events::options o;
  html::warning_beep();
  html::warning_beep();
  testing::internal::CaptureStdout();
  page_events::run_line(h, "print beeps", o);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "beeps: 2\n");
  v->close();
}

}  // namespace
