// The virtual console streams: nothing leaves before a line feed, then the whole line with its
// line feed goes to the owner view as script output (severity 0) or error (2), or without a view
// to the process-wide debug-output channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/view/view.h"
#include "tool/debug_output.h"
#include "vks/bridge/virtual_console.h"

namespace vks::testing {
namespace {

struct line {
  int subsystem;
  int severity;
  std::u16string text;
};

class recording_view : public html::view {
 public:
  std::vector<line> lines;
  void debug_output(int subsystem, int severity, tool::wchars text) override {
    lines.push_back({subsystem, severity, std::u16string(text.start, text.length)});
  }
};

TEST(VirtualConsole, SendsWholeLinesToItsView) {
  tool::handle<recording_view> view(new recording_view);
  virtual_console_stream out(virtual_console_stream::output, view);
  virtual_console_stream err(virtual_console_stream::error, view);
  EXPECT_TRUE(out.put_str("ab"));
  EXPECT_TRUE(view->lines.empty());
  EXPECT_TRUE(out.put_char('\n'));
  ASSERT_EQ(view->lines.size(), 1u);
  EXPECT_EQ(view->lines[0].subsystem, 3);
  EXPECT_EQ(view->lines[0].severity, 0);
  EXPECT_EQ(view->lines[0].text, u"ab\n");
  err.put_str("bad\nrest");
  ASSERT_EQ(view->lines.size(), 2u);
  EXPECT_EQ(view->lines[1].severity, 2);
  EXPECT_EQ(view->lines[1].text, u"bad\n");
  // A flush sends what is left; an empty buffer sends nothing.
  err.flush_line();
  err.flush_line();
  ASSERT_EQ(view->lines.size(), 3u);
  EXPECT_EQ(view->lines[2].text, u"rest");
  virtual_console_stream in(virtual_console_stream::input, view);
  EXPECT_EQ(in.get_char(), -1);
  EXPECT_FALSE(in.put_char('x'));
}

std::vector<line>* channel_lines = nullptr;
void record(void*, unsigned subsystem, unsigned severity, const char16_t* text, size_t n) {
  channel_lines->push_back({int(subsystem), int(severity), std::u16string(text, n)});
}

TEST(VirtualConsole, WithoutAViewUsesTheDebugChannel) {
  std::vector<line> lines;
  channel_lines = &lines;
  tool::debug_output_pair saved = tool::set_debug_output({record, nullptr});
  {
    virtual_console_stream out(virtual_console_stream::output, nullptr);
    out.put_str("x");
    EXPECT_TRUE(lines.empty());
    out.put_str("y\n");
  }
  tool::set_debug_output(saved);
  channel_lines = nullptr;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].subsystem, 3);
  EXPECT_EQ(lines[0].severity, 0);
  EXPECT_EQ(lines[0].text, u"xy\n");
}

}  // namespace
}  // namespace vks::testing
