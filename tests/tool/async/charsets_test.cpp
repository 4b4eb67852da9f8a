// Charset names to code pages, decoding and encoding through them, and MIME types of file names.
#include <gtest/gtest.h>

#include "tool/async/charsets.h"
#include "tool/async/mime_types.h"

namespace {

tool::bytes as_bytes(std::initializer_list<uint8_t> b) { return tool::bytes(b.begin(), b.size()); }

TEST(charsets, names_to_code_pages) {
  struct {
    const char* name;
    uint32_t cp;
  } cases[] = {
      {"UTF-8", 65001},     {"utf-16", 65002},        {"us-ascii", 1252}, {"ISO-8859-1", 1252},
      {"Shift_JIS", 932},   {"x-mac-turkish", 10081}, {"gbk", 936},       {"x-ebcdic-japaneseandjapaneselatin", 50939},
      {"utf8", 0},          {"", 0},                  {" utf-8", 0},      {"x-ebcdic-japaneseandjapaneselatinx", 0},
  };
  for (auto& c : cases) EXPECT_EQ(tool::charset_code_page_by_table(tool::chars(c.name)), c.cp) << c.name;
  EXPECT_EQ(tool::charset_code_page_by_table(tool::wchars(u"Windows-1251")), 1251u);
  EXPECT_EQ(tool::charset_code_page_by_table(tool::wchars(u"utf-\u0138")), 0u);
  EXPECT_EQ(tool::charset_names().size(), 117u);
}

TEST(charsets, decoding) {
  struct {
    const char* charset;
    std::initializer_list<uint8_t> in;
    const char16_t* out;
  } cases[] = {
      {"windows-1251", {0xC0, 0xE1}, u"Аб"},
      {"utf-16", {0xFF, 0xFE, 0x41, 0x00}, u"A"},
      {"utf-16", {0x41, 0x00, 0x42, 0x00}, u"AB"},
      {"utf-16", {0xFE, 0xFF, 0x00, 0x41}, u"A"},
      {"utf-16", {0x41, 0x00, 0x42}, u"A\uFFFD"},
      {"utf-8", {0xEF, 0xBB, 0xBF, 0xC3, 0xA9}, u"é"},
      {"iso-8859-1", {0x80, 0xE9}, u"€é"},
      {"koi8-r", {0xC1}, u"а"},
      {"shift_jis", {0x82, 0xA0}, u"あ"},
  };
  for (auto& c : cases) {
    tool::wstring out;
    ASSERT_TRUE(tool::decode_bytes(as_bytes(c.in), out, c.charset)) << c.charset;
    EXPECT_EQ(out, c.out) << c.charset;
  }
}

TEST(charsets, encoding) {
  tool::array<tool::byte> out;
  ASSERT_TRUE(tool::encode_wide(u"\U0001F600", out, "utf-8"));
  EXPECT_EQ(out, (tool::array<tool::byte>{0xF0, 0x9F, 0x98, 0x80}));
  ASSERT_TRUE(tool::encode_wide(u"A", out, "UTF-16"));  // appends, little-endian, no mark
  EXPECT_EQ(out, (tool::array<tool::byte>{0xF0, 0x9F, 0x98, 0x80, 0x41, 0x00}));
  out.clear();
  ASSERT_TRUE(tool::encode_wide(u"a\u4E00b", out, "windows-1252"));  // a missing character becomes '?'
  EXPECT_EQ(out, (tool::array<tool::byte>{'a', '?', 'b'}));
  out.clear();
  ASSERT_TRUE(tool::encode_wide(u"\u4E00", out, "ebcdic-cp-us"));  // '?' of the charset itself
  EXPECT_EQ(out, (tool::array<tool::byte>{0x6F}));
}

// A page without a converter fails like an unknown name: an empty text answered as success would
// pass the bytes off as converted.
TEST(charsets, unknown_names_and_pages_without_converter_answer_false_and_touch_nothing) {
  for (const char* name : {"no-such-charset", "johab", "x-ia5", "x-mac-japanese"}) {
    tool::wstring text = u"kept";
    EXPECT_FALSE(tool::decode_bytes(as_bytes({0x41}), text, name)) << name;
    EXPECT_EQ(text, u"kept");
    tool::array<tool::byte> out{1, 2};
    EXPECT_FALSE(tool::encode_wide(u"A", out, name)) << name;
    EXPECT_EQ(out, (tool::array<tool::byte>{1, 2}));
  }
}

TEST(charsets, every_row_round_trips_or_answers_false) {
  int converted = 0;
  for (const char* name : tool::charset_names()) {
    tool::array<tool::byte> bytes;
    bool encoded = tool::encode_wide(u"Hello", bytes, name);
    tool::wstring text;
    bool decoded = tool::decode_bytes(bytes, text, name);
    EXPECT_EQ(encoded, decoded) << name;
    if (!encoded) continue;
    ++converted;
    EXPECT_EQ(text, u"Hello") << name;
  }
  EXPECT_GT(converted, 90);
}

TEST(mime_types, by_extension_case_sensitive) {
  struct {
    const char16_t* name;
    const char* type;
  } cases[] = {
      {u"index.htm", "text/html"},   {u"a.html", "text/html"},     {u"s.css", "text/css"},
      {u"x.js", "application/x-javascript"}, {u"d.json", "application/json"}, {u"m.vks", "text/vkscript"},
      {u"r.txt", "text/plain"},      {u"i.png", "image/png"},      {u"i.PNG", ""},
      {u"p.jpg", "image/jpeg"},      {u"v.svg", "image/svg+xml"},  {u"s.wav", "audio/x-wav"},
      {u"m.mp3", "audio/mpeg"},      {u"z.zip", "application/zip"}, {u"lib.a", "application/octet-stream"},
      {u"x.C", "text/plain"},        {u"x.mc$", "application/x-magic-cap-package-1.0"},
      {u"noext", ""},                {u"dir.d/noext", ""},         {u"trailing.", ""},
      {u"a.tar.gz", "application/x-gzip"},
  };
  for (auto& c : cases) EXPECT_EQ(tool::mime_type_of(tool::wchars(c.name)), c.type) << tool::string(tool::wchars(c.name)).c_str();
  EXPECT_EQ(tool::mime_type_of(tool::chars("photo.jpeg")), "image/jpeg");
  EXPECT_EQ(tool::mime_table_size(), 563u);
}

}  // namespace
