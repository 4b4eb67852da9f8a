// Small text parsers: line splitting, the delimiter tokenizer and HTML character references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/char_tokenizer.h"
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

}  // namespace
