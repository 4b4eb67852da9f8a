// Small text parsers: line splitting, the delimiter tokenizer and HTML character references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/char_tokenizer.h"
#include "tool/data_url.h"
#include "tool/html_entity.h"

namespace {

std::vector<std::u16string> lines_of(const char16_t* text, std::vector<bool>* breaks = nullptr) {
  tool::wchars s(text);
  std::vector<std::u16string> out;
  tool::wchars line;
  bool had_break;
  while (s.next_line_raw(line, had_break)) {
    out.emplace_back(line.start, line.length);
    if (breaks) breaks->push_back(had_break);
  }
  return out;
}

TEST(TextParsers, Lines) {
  using v = std::vector<std::u16string>;
  EXPECT_EQ(lines_of(u"a\r\nb"), (v{u"a", u"b"}));
  EXPECT_EQ(lines_of(u"a\r\rb"), (v{u"a", u"", u"b"}));
  EXPECT_EQ(lines_of(u"a\n\nb\r"), (v{u"a", u"", u"b"}));
  EXPECT_EQ(lines_of(u"\n\r"), (v{u"", u""}));
  EXPECT_EQ(lines_of(u""), v{});
  std::vector<bool> breaks;
  EXPECT_EQ(lines_of(u"x\ny", &breaks), (v{u"x", u"y"}));
  EXPECT_EQ(breaks, (std::vector<bool>{true, false}));

  tool::wchars s(u"one\ntwo");
  tool::wchars line;
  ASSERT_TRUE(s.next_line(line));
  EXPECT_TRUE(line == tool::wchars(u"one"));
  EXPECT_TRUE(s == tool::wchars(u"two"));
}

TEST(TextParsers, Tokenizer) {
  struct row {
    const char* text;
    const char* delimiters;
    std::vector<std::string> tokens;
  } rows[] = {
      {"a,b;c", ",;", {"a", "b", "c"}},
      {"a,,b", ",", {"a", "", "b"}},
      {"a,b,", ",", {"a", "b"}},
      {",a", ",", {"", "a"}},
      {"", ",", {}},
      {"abc", "", {"abc"}},
  };
  for (const row& r : rows) {
    tool::char_tokenizer t{tool::chars(r.text), tool::chars(r.delimiters)};
    std::vector<std::string> got;
    tool::chars token;
    while (t.next(token)) got.emplace_back(token.start ? token.start : "", token.length);
    EXPECT_EQ(got, r.tokens) << r.text;
  }
}

TEST(TextParsers, CharacterReferences) {
  struct row {
    const char* name;
    uint32_t code;
  } rows[] = {
      {"#x41", 'A'},   {"#65", 'A'},      {"#150", 0x2013}, {"#128", 0},      {"#x9F", 0x178},
      {"#159", 0x178}, {"#160", 160},     {"#65q", 0},      {"#xZZ", 0},      {"#x", 0},
      {"amp", '&'},    {"apos", 39},      {"hyphen", 173},  {"epsi", 949},    {"phiv", 981},
      {"thetasym", 977}, {"Prime", 8243}, {"prime", 8242},  {"AMP", 0},       {"x", '?'},
      {"#", '?'},      {"zz", 0},         {"nbspx", 0},     {"toolongname", 0}, {"#99999999999", 0xFFFFFFFF},
  };
  for (const row& r : rows)
    EXPECT_EQ(tool::html_entity_char(tool::chars(r.name)), r.code) << r.name;
}

TEST(TextParsers, EveryTableNameIsFoundByItsHash) {
  for (const tool::html_entity& e : tool::entity_detail::records) {
    const tool::html_entity* found = tool::html_entity_lookup(e.name, strlen(e.name));
    ASSERT_EQ(found, &e) << e.name;
  }
  EXPECT_EQ(tool::html_entity_lookup("am", 2), nullptr);
  EXPECT_EQ(tool::html_entity_lookup("amp", 2), nullptr);
  EXPECT_EQ(tool::html_entity_lookup("\x80\xff", 2), nullptr);
}

TEST(TextParsers, DataUrls) {
  struct row {
    const char* text;
    bool ok;
    const char* media_type;
    std::string bytes;
  } rows[] = {
      {"data:text/plain,hello", true, "text/plain", "hello"},
      {"data:;base64,SGk=", true, "", "Hi"},
      {"data:image/png;name=a;base64,SG k=\n", true, "image/png", "Hi"},
      {"data:text/plain;charset=utf-8,a%20b%C3%BC", true, "text/plain", "a b\xc3\xbc"},
      // Percent-encoded binary bytes are kept as they are.
      {"data:application/octet-stream,%89PNG%00%FF", true, "application/octet-stream",
       std::string("\x89PNG\0\xff", 6)},
      {"DATA:text/css,a{}", true, "text/css", "a{}"},
      {"text/plain,abc", true, "text/plain", "abc"},  // without the prefix
      // Without a ',' nothing is read and the answer is false.
      {"data:text/plain", false, "(unset)", "(unset)"},
      {"data:", false, "(unset)", "(unset)"},
      // Nothing after the ',': true, nothing set.
      {"data:text/plain,", true, "(unset)", "(unset)"},
  };
  for (const row& r : rows) {
    tool::string media("(unset)");
    tool::array<tool::byte> data(reinterpret_cast<const tool::byte*>("(unset)"), 7);
    EXPECT_EQ(tool::parse_data_url(tool::chars(r.text), media, data), r.ok) << r.text;
    EXPECT_EQ(std::string(media.c_str(), media.length()), r.media_type) << r.text;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.head()), data.length()), r.bytes)
        << r.text;
  }
  // The data ends at a NUL.
  const char with_nul[] = "data:,ab\0cd";
  tool::string media;
  tool::array<tool::byte> data;
  EXPECT_TRUE(tool::parse_data_url(tool::chars(with_nul, sizeof with_nul - 1), media, data));
  EXPECT_EQ(data.length(), 2u);
}

}  // namespace
