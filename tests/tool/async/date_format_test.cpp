// Date and time formatting: pictures with every field, quotes and literals, the short and long
// styles, the 63-character limit of the tick forms and dates far from today.
#include <gtest/gtest.h>

#include "tool/async/date_format.h"
#include "tool/date_time.h"

namespace {

std::string u8(const tool::wstring& w) { return tool::string(w.view()).c_str(); }

const int64_t march_5_2024 = tool::date_time(2024, 3, 5, 15, 4, 9).ticks;  // a Tuesday

std::string date(const char16_t* format, int64_t ticks = march_5_2024, const char16_t* locale = u"en-US") {
  tool::wstring out = u"stale";
  tool::format_date(out, locale, ticks, format);
  return u8(out);
}
std::string time(const char16_t* format, int64_t ticks = march_5_2024, const char16_t* locale = u"en-US") {
  tool::wstring out = u"stale";
  tool::format_time(out, locale, ticks, format);
  return u8(out);
}

TEST(format_date, pictures) {
  struct {
    const char16_t* picture;
    const char* out;
  } cases[] = {
      {u"dddd, MMMM d yyyy", "Tuesday, March 5 2024"},
      {u"ddd dd MMM", "Tue 05 Mar"},
      {u"M/d/y", "3/5/24"},
      {u"MM-dd-yy", "03-05-24"},
      {u"yyyyy gg", "2024 AD"},
      {u"'day' d 'of' MMMM", "day 5 of March"},
      {u"d 'o''clock' ''x''", "5 o'clock 'x'"},
      {u"d 'unterminated", "5 unterminated"},
      {u"hh:mm d", "hh:mm 5"},  // time letters are text in a date
      {u"MMMM", "March"},
  };
  for (auto& c : cases) EXPECT_EQ(date(c.picture), c.out) << u8(c.picture);
  EXPECT_EQ(date(u"d MMMM", march_5_2024, u"ru-RU"), "5 марта");  // the form used with a day
  EXPECT_EQ(date(u"MMMM", march_5_2024, u"ru-RU"), "март");        // and without one
}

TEST(format_time, pictures_and_styles) {
  struct {
    const char16_t* picture;
    const char* out;
  } cases[] = {
      {u"h:mm:ss tt", "3:04:09 PM"},
      {u"HH'h'mm t", "15h04 P"},
      {u"H:m:s", "15:4:9"},
      {u"hh d", "03 d"},  // date letters are text in a time
  };
  for (auto& c : cases) EXPECT_EQ(time(c.picture), c.out) << u8(c.picture);
  std::string short_time = time(u"short"), long_time = time(u"long");
  EXPECT_EQ(short_time.find(":09"), std::string::npos) << short_time;
  EXPECT_NE(long_time.find(":09"), std::string::npos) << long_time;
  EXPECT_EQ(time(u""), short_time);
  EXPECT_EQ(time(u"HH:mm", march_5_2024, u"de-DE"), "15:04");
}

TEST(format_date, styles_and_far_dates) {
  EXPECT_EQ(date(u"long"), "Tuesday, March 5, 2024");
  EXPECT_EQ(date(u""), date(u"short"));
  EXPECT_EQ(date(u"short", march_5_2024, u"de-DE"), "05.03.24");
  // Before the Julian reform the calendar stays Gregorian; 1601-01-01 was a Monday.
  EXPECT_EQ(date(u"dddd yyyy-MM-dd", 0), "Monday 1601-01-01");
  EXPECT_EQ(date(u"dddd yyyy-MM-dd", tool::date_time(1200, 6, 1).ticks), "Thursday 1200-06-01");
}

TEST(format_date, too_long_a_result_is_empty) {
  tool::wstring picture;
  for (int i = 0; i < 70; ++i) picture += u"dddd ";
  EXPECT_EQ(date(picture.c_str()), "");
}

TEST(date_time_format, ticks_forms_within_63_characters) {
  EXPECT_EQ(u8(tool::date_time_format(march_5_2024, u"dddd d", u"en-US")), "Tuesday 5");
  tool::wstring long_picture;
  for (int i = 0; i < 9; ++i) long_picture += u"dddd ";  // 9 × 8 = 72 characters
  EXPECT_TRUE(tool::date_time_format(march_5_2024, long_picture, u"en-US").is_empty());

  using tool::DT_HAS_DATE, tool::DT_HAS_TIME;
  EXPECT_EQ(u8(tool::date_time_format_locale(march_5_2024, 0, DT_HAS_DATE, u"en-US")), "3/5/24");
  std::string both = u8(tool::date_time_format_locale(march_5_2024, 1, DT_HAS_DATE | DT_HAS_TIME, u"en-US"));
  EXPECT_EQ(both.rfind("Tuesday, March 5, 2024 3:04:09", 0), 0u) << both;
  std::string only_time = u8(tool::date_time_format_locale(march_5_2024, 0, DT_HAS_TIME, u"en-US"));
  EXPECT_EQ(only_time.rfind("3:04:09", 0), 0u) << only_time;
  EXPECT_TRUE(tool::date_time_format_locale(march_5_2024, 5, DT_HAS_DATE, u"en-US").is_empty());
}

}  // namespace
