// Memory output streams, token buffers and the text receiver: writes reach the caller's array,
// the formatting engine writes through a stream, a token slice is NUL-terminated without changing
// the size, received text lands in the caller's string.
#include "tool/stream.h"

#include <gtest/gtest.h>

#include <string>

#include "tool/text_receiver.h"
#include "tool/token_buffer.h"

namespace {

TEST(MemStream, AppendsToTheCallersArray) {
  tool::array<tool::byte> bytes;
  tool::mem_stream_o<tool::byte> out(bytes);
  const tool::byte b[] = {1, 2, 3};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(out.write(b, 3));  // growth beyond the first block
  EXPECT_TRUE(out.put(9));
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[14], 3);
  EXPECT_EQ(bytes[15], 9);

  tool::array<char16_t> wide;
  tool::mem_stream_o<char16_t> wout(wide);
  wout.write(u"ab", 2);
  wout.put(u'\u20ac');
  EXPECT_EQ(std::u16string(wide.begin(), wide.end()), u"ab\u20ac");
}

uint64_t format_into(tool::stream_o<char>& out, const char* f, ...) {
  va_list args;
  va_start(args, f);
  uint64_t n = tool::vformat(out, f, args);
  va_end(args);
  return n;
}

TEST(MemStream, FormattingEngineWritesThroughIt) {
  tool::array<char> text;
  tool::mem_stream_o<char> out(text);
  EXPECT_EQ(format_into(out, "%s=%05d", "n", -42), 7u);
  EXPECT_EQ(std::string(text.begin(), text.end()), "n=-0042");
}

TEST(TokenBuffer, SliceIsTerminatedAndSizeUnchanged) {
  tool::array<char16_t> buf;
  EXPECT_TRUE(tool::token_slice(buf).empty());
  EXPECT_EQ(buf.size(), 0u);
  for (char16_t c : std::u16string(u"token")) buf.push(c);  // fills the capacity: the NUL grows it
  tool::wchars t = tool::token_slice(buf);
  EXPECT_EQ(buf.size(), 5u);
  ASSERT_EQ(t.length, 5u);
  EXPECT_EQ(std::u16string(t.start), u"token");  // reads up to the NUL
}

TEST(TextReceiver, CopiesIntoTheCallersString) {
  std::u16string out = u"old";
  tool::receive_text(u"new text", 3, &out);
  EXPECT_EQ(out, u"new");
  tool::receive_text(nullptr, 5, &out);
  EXPECT_EQ(out, u"");
}

}  // namespace
