// Unicode tables: class lookups at range edges and through the cache, simple case mapping, title
// case, script groups and the white-space / letter / digit helpers.
#include "tool/unicode.h"

#include <gtest/gtest.h>

#include <bit>
#include <thread>
#include <vector>

namespace {

using tool::char_class;

struct class_case {
  char32_t c;
  char_class k;
  bool expected;
};

// First and last code points of ranges, the code point just past them, and every kind of class.
const class_case class_cases[] = {
    {0x0300, char_class::mn, true},   {0x036F, char_class::mn, true},
    {0x0370, char_class::mn, false},  {0x0370, char_class::lu, true},
    {0x0903, char_class::mc, true},   {0x20DD, char_class::me, true},
    {0x0660, char_class::nd, true},   {0x0661, char_class::nd, true},
    {0x0669, char_class::nd, true},   {0x066A, char_class::nd, false},
    {0x066A, char_class::po, true},   {0xFF10, char_class::nd, true},
    {0x2160, char_class::nl, true},   {0x00B2, char_class::no, true},
    {0x0020, char_class::zs, true},   {0x00A0, char_class::zs, true},
    {0x3000, char_class::zs, true},   {0x200B, char_class::zs, false},
    {0x2028, char_class::zl, true},   {0x2029, char_class::zp, true},
    {0x0000, char_class::cc, true},   {0x001F, char_class::cc, true},
    {0x007F, char_class::cc, true},   {0x009F, char_class::cc, true},
    {0x00A0, char_class::cc, false},  {0x00AD, char_class::cf, true},
    {0xFFFF, char_class::supplementary, false},    {0x10000, char_class::supplementary, true},
    {0x10FFFF, char_class::supplementary, true},   {0xD7FF, char_class::co, false},
    {0xE000, char_class::co, true},   {0xF8FF, char_class::co, true},
    {0xF900, char_class::co, false},  {0xF0000, char_class::co, true},
    {0x10FFFD, char_class::co, true}, {0x10FFFE, char_class::co, false},
    {'A', char_class::lu, true},      {'z', char_class::ll, true},
    {'z', char_class::lu, false},     {0x01C5, char_class::lt, true},
    {0x02B0, char_class::lm, true},   {0x05D0, char_class::lo, true},
    {0x4E00, char_class::lo, true},   {0x9FFF, char_class::lo, true},
    {0xAC00, char_class::lo, true},   {0xD7A3, char_class::lo, true},
    {0xD7A4, char_class::lo, false},  {0x20000, char_class::lo, true},
    {0x2A6DF, char_class::lo, true},  {0x2A6E0, char_class::lo, false},
    {'_', char_class::pc, true},      {'-', char_class::pd, true},
    {'(', char_class::ps, true},      {')', char_class::pe, true},
    {'!', char_class::po, true},      {'+', char_class::sm, true},
    {'$', char_class::sc, true},      {'^', char_class::sk, true},
    {0x00A9, char_class::so, true},   {0x00AB, char_class::pi, true},
    {0x00BB, char_class::pf, true},   {0x00AB, char_class::pf, false},
    {'A', char_class::bidi_l, true},  {0x05D0, char_class::bidi_r, true},
    {0x0627, char_class::bidi_al, true},  {0x0627, char_class::bidi_r, false},
    {'5', char_class::bidi_en, true}, {'+', char_class::bidi_es, true},
    {'$', char_class::bidi_et, true}, {0x0660, char_class::bidi_an, true},
    {',', char_class::bidi_cs, true}, {'\n', char_class::bidi_b, true},
    {'\t', char_class::bidi_s, true}, {' ', char_class::bidi_ws, true},
    {'!', char_class::bidi_on, true}, {0x00C0, char_class::canonical_decomposition, true},
    {'A', char_class::canonical_decomposition, false},
    {0x00A0, char_class::canonical_decomposition, false},  // a compatibility decomposition only
    {0xAC00, char_class::canonical_decomposition, true},
    {0xD7A3, char_class::canonical_decomposition, true},
    {0xD7A4, char_class::canonical_decomposition, false},
    {'A', char_class::assigned, true},    {0x0378, char_class::assigned, false},
    {0xFFFF, char_class::assigned, false}, {0xE01F0, char_class::assigned, false},
    {0xD800, char_class::assigned, true},  {0x10FFFD, char_class::assigned, true},
    {'A', char_class::cased, true},   {'5', char_class::cased, false},
    {0x2160, char_class::cased, true},
    // Cn holds no characters: an unassigned code point is in no general category at all.
    {0x0378, char_class::cn, false},  {0x0378, char_class::lu, false},
};

TEST(UnicodeClasses, LookupsAtRangeEdges) {
  for (int pass = 0; pass < 2; ++pass)  // the second pass answers from the cache
    for (const auto& t : class_cases) {
      SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(t.c) << " class "
                                      << std::dec << unsigned(t.k) << " pass " << pass);
      EXPECT_EQ(tool::char_classes(t.c).has(t.k), t.expected);
      if (unsigned(t.k) < 32) {
        EXPECT_EQ(tool::char_class_test(t.c, tool::class_bit(t.k)), t.expected);
      }
    }
}

TEST(UnicodeClasses, MasksCallersPass) {
  EXPECT_TRUE(tool::char_class_test(0x0661, 0x8));
  EXPECT_TRUE(tool::char_class_test(0x00A0, 0x40));
  EXPECT_TRUE(tool::char_class_test(0x01C5, 0x10000));
  EXPECT_TRUE(tool::char_class_test(0x4E00, tool::uc_word));
  EXPECT_TRUE(tool::char_class_test('7', tool::uc_word));
  EXPECT_FALSE(tool::char_class_test('_', tool::uc_word));
  EXPECT_TRUE(tool::char_class_test(' ', tool::uc_space_or_cn));
  EXPECT_FALSE(tool::char_class_test(0x0378, tool::uc_space_or_cn));
  EXPECT_FALSE(tool::char_class_test('A', 0));  // mask 0 is false at once
}

TEST(UnicodeClasses, BeyondLastCodePointIsInNoClass) {
  for (char32_t c : {char32_t(0x110000), char32_t(0x7FFFFFFF), char32_t(0xFFFFFFFF)}) {
    EXPECT_EQ(tool::char_classes(c), tool::char_table_rec{});
    EXPECT_FALSE(tool::char_class_test(c, 0xFFFFFFFF));
  }
}

// Every assigned code point is in exactly one general category (surrogates in none: Cs has no
// class) and in at most one bidirectional class; unassigned ones are in neither.
TEST(UnicodeClasses, CategoriesArePartitioned) {
  const uint32_t category_lo = 0xFFFFFFF ^ tool::class_bit(char_class::supplementary) ^
                               tool::class_bit(char_class::cn);
  const uint32_t category_hi = (1u << (47 - 32)) | (1u << (48 - 32));
  const uint32_t bidi_lo = 0xF0000000;
  const uint32_t bidi_hi = 0x7F | (1u << (49 - 32));
  auto check = [&](char32_t c) {
    tool::char_table_rec r = tool::char_classes(c);
    int categories = std::popcount(r.lo & category_lo) + std::popcount(r.hi & category_hi);
    int bidi = std::popcount(r.lo & bidi_lo) + std::popcount(r.hi & bidi_hi);
    bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    int expected = r.has(char_class::assigned) && !surrogate ? 1 : 0;
    if (categories != expected || bidi > 1 || (!r.has(char_class::assigned) && bidi)) {
      ADD_FAILURE() << "U+" << std::hex << uint32_t(c);
      return false;
    }
    return true;
  };
  for (char32_t c = 0; c < 0x30000; ++c)
    if (!check(c)) return;
  for (char32_t c = 0x30000; c <= 0x10FFFF; c += 61)
    if (!check(c)) return;
}

TEST(UnicodeClasses, ConcurrentFirstLookupsAgree) {
  constexpr char32_t from = 0x0400, to = 0x2400;
  std::vector<std::vector<tool::char_table_rec>> seen(4);
  std::vector<std::thread> threads;
  for (auto& out : seen)
    threads.emplace_back([&out] {
      for (char32_t c = from; c < to; ++c) out.push_back(tool::char_classes(c));
    });
  for (auto& t : threads) t.join();
  for (char32_t c = from; c < to; ++c)
    for (const auto& out : seen) ASSERT_EQ(out[c - from], tool::char_classes(c)) << uint32_t(c);
}

struct case_case {
  char32_t c, lower, upper;
};

const case_case case_cases[] = {
    {'A', 'a', 'A'},          {'z', 'z', 'Z'},          {'@', '@', '@'},
    {'[', '[', '['},          {'`', '`', '`'},          {'{', '{', '{'},
    {'5', '5', '5'},          {0x00C0, 0x00E0, 0x00C0}, {0x00E0, 0x00E0, 0x00C0},
    {0x00DE, 0x00FE, 0x00DE}, {0x00FF, 0x00FF, 0x0178}, {0x00B5, 0x00B5, 0x039C},
    {0x00DF, 0x00DF, 0x00DF},  // sharp s has no simple upper case
    {0x00D7, 0x00D7, 0x00D7}, {0x00F7, 0x00F7, 0x00F7},
    {0x0130, 0x0069, 0x0130}, {0x0131, 0x0131, 0x0049}, {0x212A, 0x006B, 0x212A},
    {0x0391, 0x03B1, 0x0391}, {0x03A3, 0x03C3, 0x03A3}, {0x03C2, 0x03C2, 0x03A3},
    {0x03C3, 0x03C3, 0x03A3}, {0x0386, 0x03AC, 0x0386}, {0x0390, 0x0390, 0x0390},
    {0x0401, 0x0451, 0x0401}, {0x0416, 0x0436, 0x0416}, {0x0436, 0x0436, 0x0416},
    {0x04C0, 0x04CF, 0x04C0}, {0x0661, 0x0661, 0x0661}, {0x4E00, 0x4E00, 0x4E00},
    {0x0378, 0x0378, 0x0378}, {0xD800, 0xD800, 0xD800}, {0xFF21, 0xFF41, 0xFF21},
    {0x10400, 0x10428, 0x10400}, {0x1044F, 0x1044F, 0x10427},
    {0x1E900, 0x1E922, 0x1E900}, {0x10FFFF, 0x10FFFF, 0x10FFFF},
    {0x110000, 0x110000, 0x110000},
    // Title-case letters: upper case and lower case of the digraphs and the Greek letters with
    // prosgegrammeni.
    {0x01C5, 0x01C6, 0x01C4}, {0x01C8, 0x01C9, 0x01C7}, {0x01CB, 0x01CC, 0x01CA},
    {0x01F2, 0x01F3, 0x01F1}, {0x01C4, 0x01C6, 0x01C4}, {0x01C6, 0x01C6, 0x01C4},
    {0x1F88, 0x1F80, 0x1F88}, {0x1FFC, 0x1FF3, 0x1FFC}, {0x1F80, 0x1F80, 0x1F88},
    // Mappings outside the letter classes: Roman numerals, circled letters, ypogegrammeni.
    {0x2160, 0x2170, 0x2160}, {0x2170, 0x2170, 0x2160}, {0x24B6, 0x24D0, 0x24B6},
    {0x0345, 0x0345, 0x0399},
};

TEST(UnicodeCase, SimpleMappings) {
  for (const auto& t : case_cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(t.c));
    EXPECT_EQ(uint32_t(tool::to_lower(t.c)), uint32_t(t.lower));
    EXPECT_EQ(uint32_t(tool::to_upper(t.c)), uint32_t(t.upper));
    if (t.c <= 0xFFFF) {
      EXPECT_EQ(uint32_t(tool::to_lower(char16_t(t.c))), uint32_t(t.lower));
      EXPECT_EQ(uint32_t(tool::to_upper(char16_t(t.c))), uint32_t(t.upper));
    }
    EXPECT_EQ(tool::to_lower(uint32_t(t.c)), uint32_t(t.lower));
    EXPECT_EQ(tool::to_upper(int(t.c)), int(t.upper));
  }
}

TEST(UnicodeCase, IntegerCodePointsOutOfRangeComeBackUnchanged) {
  EXPECT_EQ(tool::to_lower(-1), -1);
  EXPECT_EQ(tool::to_upper(int64_t(-97)), -97);
  EXPECT_EQ(tool::to_lower(int64_t(0x100000041)), int64_t(0x100000041));
  EXPECT_EQ(tool::to_upper(0x110061u), 0x110061u);
}

// Lower then upper case of every basic-plane unit stays a unit, and both maps are idempotent.
TEST(UnicodeCase, BasicPlaneMapsAreStable) {
  for (uint32_t u = 0; u <= 0xFFFF; ++u) {
    char16_t c = char16_t(u), l = tool::to_lower(c), up = tool::to_upper(c);
    ASSERT_EQ(tool::to_lower(l), l) << std::hex << u;
    ASSERT_EQ(tool::to_upper(up), up) << std::hex << u;
    if (l != c) {
      ASSERT_TRUE(tool::char_classes(c).has(char_class::cased)) << std::hex << u;
    }
  }
}

TEST(UnicodeScript, Groups) {
  const std::pair<char32_t, int> cases[] = {
      {0x0041, 0},  {0x03FF, 0},  {0x0400, 1},  {0x0416, 1},  {0x04FF, 1},   {0x0500, 0},
      {0x05D0, 5},  {0x0627, 4},  {0x1100, 6},  {0x25FA, 0},  {0x25FB, 7},   {0x25FF, 0},
      {0x2600, 7},  {0x27EF, 7},  {0x27F0, 0},  {0x3042, 3},  {0x30FF, 3},   {0x3100, 0},
      {0x3131, 6},  {0x31F0, 3},  {0x3200, 6},  {0x4E00, 2},  {0xAC00, 6},   {0xD7FF, 6},
      {0xD800, 0},  {0xFF64, 2},  {0xFF65, 3},  {0xFF9F, 3},  {0xFFA0, 6},   {0xFFDC, 6},
      {0xFFDD, 0},  {0xFFEE, 2},  {0xFFEF, 0},  {0x1B000, 3}, {0x1B002, 0},  {0x1F600, 7},
      {0x1FFFF, 7}, {0x20000, 2}, {0x2A6DF, 2}, {0x2A6E0, 0}, {0x2FA1F, 2},  {0x2FA20, 0},
      {0x10FFFF, 0}, {0x110000, 0},
  };
  for (auto [c, group] : cases) EXPECT_EQ(tool::char_script_class(c), group) << std::hex << uint32_t(c);
}

TEST(UnicodeHelpers, SpaceLetterDigit) {
  struct row {
    char32_t c;
    bool space, alpha, digit;
  };
  const row rows[] = {
      {'\t', true, false, false},   {'\r', true, false, false},   {' ', true, false, false},
      {0x0085, true, false, false}, {0x00A0, true, false, false}, {0x2028, true, false, false},
      {0x3000, true, false, false}, {0x001C, false, false, false}, {0x200B, false, false, false},
      {'a', false, true, false},    {0x00AA, false, true, false}, {0x05D0, false, true, false},
      {0x4E00, false, true, false}, {'_', false, false, false},   {'0', false, false, true},
      {'9', false, false, true},    {0x0661, false, false, true}, {0xFF10, false, false, true},
      {0x00B2, false, false, false}, {0x2160, false, false, false}, {0x110000, false, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(r.c));
    EXPECT_EQ(tool::is_space(r.c), r.space);
    EXPECT_EQ(tool::is_alpha(r.c), r.alpha);
    EXPECT_EQ(tool::is_digit(r.c), r.digit);
    EXPECT_EQ(tool::is_alnum(r.c), r.alpha || r.digit);
  }
}

}  // namespace
