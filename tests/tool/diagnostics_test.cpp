// Unique identifiers and the debug-output channel.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tool/debug_output.h"
#include "tool/unique_id.h"
#include "tool/utf8.h"

namespace {

TEST(Diagnostics, UniqueIdsDifferAndUseDigitsAndCapitals) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    tool::string id = tool::unique_id();
    std::string text(id.c_str(), id.length());
    ASSERT_GE(text.size(), 4u);
    ASSERT_LE(text.size(), 28u);
    for (char c : text) ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 200u);
}

struct recorded {
  int calls = 0;
  unsigned subsystem = 0, severity = 0;
  std::u16string text;
};

void record(void* param, unsigned subsystem, unsigned severity, const char16_t* text, size_t n) {
  auto* r = static_cast<recorded*>(param);
  ++r->calls;
  r->subsystem = subsystem;
  r->severity = severity;
  r->text.assign(text, n);
}

// Puts the process's pair back after each test.
class DebugOutput : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = tool::get_debug_output(); }
  void TearDown() override { tool::set_debug_output(saved_); }
  tool::debug_output_pair saved_;
};

TEST_F(DebugOutput, PrintsThroughTheCallbackAsUtf16) {
  recorded r;
  tool::set_debug_output({record, &r});
  tool::debug_print(3, 2, "%s: %d \xc3\xbc %S", "line", 42, u"w");
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.subsystem, 3u);
  EXPECT_EQ(r.severity, 2u);
  EXPECT_EQ(r.text, u"line: 42 \u00fc w");
}

TEST_F(DebugOutput, NullCallbackFormatsNothing) {
  tool::debug_output_pair was = tool::set_debug_output({nullptr, nullptr});
  EXPECT_EQ(was.callback, saved_.callback);
  int count = -1;
  tool::debug_print(1, 1, "abc%n", &count);
  EXPECT_EQ(count, -1);
  recorded r;
  tool::set_debug_output({record, &r});
  tool::debug_print(1, 1, "abc%n", &count);
  EXPECT_EQ(count, 3);
}

TEST_F(DebugOutput, DefaultWritesUtf8ToStandardError) {
  tool::set_debug_output({tool::default_debug_output, nullptr});
  testing::internal::CaptureStderr();
  tool::debug_print(0, 0, "caf\xc3\xa9 %d\n", 7);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "caf\xc3\xa9 7\n");
}

// A callback that replaces the pair while it runs does not deadlock, and the new pair serves the
// next print.
TEST_F(DebugOutput, CallbackMayReplaceThePair) {
  static recorded second;
  second = recorded();
  tool::set_debug_output({[](void*, unsigned, unsigned, const char16_t*, size_t) {
                            tool::set_debug_output({record, &second});
                          },
                          nullptr});
  tool::debug_print(0, 0, "one");
  tool::debug_print(0, 0, "two");
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.text, u"two");
}

}  // namespace
