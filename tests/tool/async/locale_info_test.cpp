// Locale identifiers, comparison with each flag, and the calendar information of locales.
#include <gtest/gtest.h>

#include "tool/async/locale_info.h"

namespace {

TEST(locale_info, lcid_of_names) {
  struct {
    const char16_t* name;
    uint32_t lcid;
  } cases[] = {{u"en-US", 1033}, {u"de-DE", 1031}, {u"ru", 25}, {u"de_DE", 1031}, {u"zz-QQ", 1024}, {u"!!", 1024}, {u"", 1024}};
  for (auto& c : cases) EXPECT_EQ(tool::locale_lcid(c.name), c.lcid) << tool::string(tool::wchars(c.name)).c_str();
}

TEST(locale_info, compare_with_flags) {
  struct {
    const char16_t *a, *b;
    uint32_t flags;
    int result;
  } cases[] = {
      {u"abc", u"abd", 0, -1},
      {u"b", u"a", 0, 1},
      {u"abc", u"ABC", 0, -1},
      {u"abc", u"ABC", tool::norm_ignore_case, 0},
      {u"resume", u"résumé", tool::norm_ignore_case, -1},
      {u"resume", u"résumé", tool::norm_ignore_nonspace, 0},
      {u"resume", u"Résumé", tool::norm_ignore_nonspace, -1},  // case still counts
      {u"resume", u"Résumé", tool::norm_ignore_nonspace | tool::norm_ignore_case, 0},
      {u"co-op", u"coop", tool::norm_ignore_symbols, 0},
      {u"co-op", u"coop", 0x100 | tool::norm_ignore_symbols, 0},  // only the low byte is read
  };
  for (auto& c : cases)
    EXPECT_EQ(tool::locale_compare(c.a, c.b, c.flags, u"en-US"), c.result)
        << tool::string(tool::wchars(c.a)).c_str() << " / " << tool::string(tool::wchars(c.b)).c_str() << " " << c.flags;
  // Swedish sorts "ä" after "z"; English does not.
  EXPECT_EQ(tool::locale_compare(u"ä", u"z", 0, u"sv-SE"), 1);
  EXPECT_EQ(tool::locale_compare(u"ä", u"z", 0, u"en-US"), -1);
}

TEST(locale_info, calendar_information) {
  EXPECT_EQ(tool::locale_first_day_of_week(u"en-US"), 6);
  EXPECT_EQ(tool::locale_first_day_of_week(u"de-DE"), 0);
  struct {
    const char16_t* locale;
    int order;
    char16_t separator;
  } orders[] = {{u"en-US", 0, u'/'}, {u"de-DE", 1, u'.'}, {u"ja-JP", 2, u'/'}, {u"sv-SE", 2, u'-'}};
  for (auto& o : orders) {
    int order = -1;
    char16_t sep = 0;
    tool::locale_date_order(o.locale, order, sep);
    EXPECT_EQ(order, o.order) << tool::string(tool::wchars(o.locale)).c_str();
    EXPECT_EQ(sep, o.separator) << tool::string(tool::wchars(o.locale)).c_str();
  }
  int clock_24 = -1, mark_first = -1;
  tool::wstring am, pm;
  tool::locale_time_format_info(u"en-US", clock_24, mark_first, am, pm);
  EXPECT_EQ(clock_24, 0);
  EXPECT_EQ(mark_first, 0);
  EXPECT_EQ(am, u"AM");
  EXPECT_EQ(pm, u"PM");
  tool::locale_time_format_info(u"de-DE", clock_24, mark_first, am, pm);
  EXPECT_EQ(clock_24, 1);
  tool::locale_time_format_info(u"ko-KR", clock_24, mark_first, am, pm);
  EXPECT_EQ(clock_24, 0);
  EXPECT_EQ(mark_first, 1);
}

}  // namespace
