// Date: construction forms and their errors, RFC 822 and ISO-8601 texts, UTC texts, calendar
// fields and their setters, differences, unique clock readings, and local time under a zone
// whose offset changes between January and July.
#include <stdlib.h>
#include <time.h>

#include "tests/vks/values/values_fixture.h"
#include "tool/date_time.h"
#include "vks/values/date_class.h"

namespace vks::testing {
namespace {

class Dates : public Values {
 protected:
  void SetUp() override {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    Values::SetUp();
  }
};

TEST_F(Dates, Construction) {
  const case_row rows[] = {
      {"new Date(0.0).toUTCString()", "Thu,1 Jan 1970 00:00:00 UTC"},
      {"new Date(0.0).toGMTString()", "Thu,1 Jan 1970 00:00:00 GMT"},
      {"new Date(86400000.0).valueOf()", "86400000.000000"},
      {"new Date(1.9).valueOf()", "1.000000"},
      {"new Date(2020, 2, 29).UTCmonth", "2"},
      {"new Date(2020, 2, 29, 13, 5, 7, 9).toISOString(true)", "2020-02-29T14:05:07+01:00"},
      {"new Date(new Date(5000.0)).valueOf()", "5000.000000"},
      {"new Date(\"Thu, 01 Jan 1970 00:00:00 GMT\").valueOf()", "0.000000"},
      {"new Date(\"1970-01-01T00:00:00Z\").valueOf()", "0.000000"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
  EXPECT_EQ(value_of("new Date(1, 2)"), "error 3: Too many arguments - Date");
  EXPECT_EQ(value_of("new Date(1, 2, 3, 4, 5, 6, 7, 8)"), "error 3: Too many arguments - Date");
  EXPECT_EQ(value_of("new Date(5)"), "error 5: Wrong type - Integer(5)");
  EXPECT_EQ(value_of("new Date(2020.0, 1, 1)"), "error 5: Wrong type - Float(2020.000000)");
  EXPECT_EQ(value_of("new Date(\"no date\")"), "error 24: Bad value - String(\"no date\")");
  // A time outside the calendar's range is refused, not wrapped.
  EXPECT_EQ(value_of("new Date(1e300)").substr(0, 9), "error 24:");
  EXPECT_EQ(value_of("new Date(1e18)").substr(0, 9), "error 24:");
  EXPECT_EQ(value_of("new Date(0.0).setTime(-1e300)").substr(0, 9), "error 24:");
}

TEST_F(Dates, StaticComposition) {
  EXPECT_EQ(value_of("Date.utc(2020, 2, 29).UTCday"), "29");
  EXPECT_EQ(value_of("Date.UTC(2020, 1, 29) == Date.utc(2020, 2, 29).valueOf()"), "true");
  EXPECT_EQ(value_of("Date.local(2021, 7, 1, 12).UTChour"), "10");
  EXPECT_EQ(value_of("Date.local(2021, 1, 1, 12).UTChour"), "11");
  EXPECT_EQ(value_of("Date.parse(\"Thu, 01 Jan 1970 00:00:10 GMT\")"), "10000.000000");
  EXPECT_EQ(value_of("Date.parse(\"nonsense\")"), "undefined");
  EXPECT_EQ(value_of("Date.parse(\"nonsense\", 7)"), "7");
  EXPECT_EQ(value_of("Date.parse(\"Thu, 01 Jan 1970 00:00:10 GMT\", 7).UTCsecond"), "10");
}

TEST(Rfc822, Forms) {
  struct row {
    const char16_t* text;
    bool ok;
    int64_t ms;  // since 1970
  };
  const row rows[] = {
      {u"Thu, 01 Jan 1970 00:00:00 GMT", true, 0},
      {u"1 Jan 70 00:00 +0100", true, -3600000},
      {u"1 Jan 70 00:00 -0130", true, 5400000},
      {u"1 Jan 70 00:00 +010", false, 0},
      {u"Thu, 01 Jan 1970 00:00:00", false, 0},
      {u"1 Jan 70 00:00 EST", true, 5 * 3600000},
      {u"1 Jan 70 00:00 pdt", true, 7 * 3600000},
      {u"1 Jan 70 00:00 A", true, 3600000},
      {u"1 Jan 70 00:00 N", true, -3600000},
      {u"1 Jan 70 00:00 M", true, 12 * 3600000},
      {u"1 Jan 70 00:00 J", false, 0},
      {u"1 Jan 70 00:00 x", false, 0},
      {u"(a (nested) comment) 2 (x) Feb (y) 2001 10:20:30 (z) UT", true, 981109230000},
      {u"2 Feb 01 10:20 Z (trailing", true, 981109200000},
      {u"1 Jan 70 (unterminated", false, 0},
      {u"32 Jan 1970 00:00 GMT", false, 0},
      {u"1 Foo 1970 00:00 GMT", false, 0},
      {u"1 Jan 1970 24:00 GMT", false, 0},
      {u"1 Jan 1970 10:60 GMT", false, 0},
      {u"1 Jan 1970 GMT", true, 0},
      {u"1 January 1970 00:00:59 GMT", true, 59000},
  };
  for (const row& r : rows) {
    int64_t ticks = 0;
    bool ok = parse_rfc822(tool::wchars(r.text), ticks);
    EXPECT_EQ(ok, r.ok) << tool::string(tool::wchars(r.text)).c_str();
    if (ok && r.ok) {
      EXPECT_EQ((ticks - tool::date_time::unix_epoch) / 10000, r.ms)
          << tool::string(tool::wchars(r.text)).c_str();
    }
  }
}

// Local fields use the offset in force at the Date's own instant: +1 in January, +2 in July,
// whatever the offset is today.
TEST_F(Dates, LocalTimeTakesTheOffsetOfItsInstant) {
  EXPECT_EQ(value_of("Date.utc(2021, 1, 15, 12).hour"), "13");
  EXPECT_EQ(value_of("Date.utc(2021, 7, 15, 12).hour"), "14");
  EXPECT_EQ(value_of("Date.utc(2021, 7, 15, 12).toISOString()"), "2021-07-15T14:00:00");
  EXPECT_EQ(value_of("Date.utc(2021, 7, 15, 12).isDaylight()"), "true");
  EXPECT_EQ(value_of("Date.utc(2021, 1, 15, 12).isDaylight()"), "false");
  EXPECT_EQ(value_of("Date.utc(2021, 1, 15, 12).toString(\"%H:%M\")"), "13:00");
  EXPECT_EQ(value_of("Date.utc(2021, 7, 15, 12).toString(\"%H:%M\")"), "14:00");
  EXPECT_EQ(value_of("Date.utc(2021, 7, 15, 12).toString(\"%H:%M\", true)"), "12:00");
  // An ISO text without a zone is local time at its own instant.
  EXPECT_EQ(value_of("new Date(\"2021-07-15T14:00:00\").UTChour"), "12");
  EXPECT_EQ(value_of("new Date(\"2021-01-15T14:00:00\").UTChour"), "13");
  // Setting a local field goes back through the offset of the new local time.
  EXPECT_EQ(run("var d = Date.utc(2021, 1, 15, 12); d.month = 7; stdout.print(d.hour, d.UTChour);"),
            "13 11");
  EXPECT_EQ(value_of("Date.utc(2021, 1, 15).timeZoneName().length > 0"), "true");
}

TEST_F(Dates, FieldsAndSetters) {
  EXPECT_EQ(run("var d = Date.utc(2020, 12, 5); d.UTCmonth = 13; stdout.print(d.UTCyear, d.UTCmonth);"),
            "2021 1");
  EXPECT_EQ(run("var d = Date.utc(2020, 12, 5); d.month = 13; stdout.print(d.year, d.month);"),
            "2021 1");
  EXPECT_EQ(value_of("Date.utc(2020, 3, 2).UTCdayOfWeek"), "0");
  EXPECT_EQ(value_of("Date.utc(2020, 3, 1).UTCdayOfWeek"), "6");
  EXPECT_EQ(run("var d = Date.utc(2020, 1, 1); d.UTCday = \"x\";"), "error 5: Wrong type - String(\"x\")");
  EXPECT_EQ(run("var d = Date.utc(2020, 1, 1); d.dayOfWeek = 2;").substr(0, 9), "error 17:");
}

TEST_F(Dates, Differences) {
  const case_row rows[] = {
      {"Date.diff(Date.utc(2020, 1, 1, 23, 59), Date.utc(2020, 1, 2, 0, 0), #days)", "1"},
      {"Date.diff(Date.utc(2020, 1, 1, 0, 1), Date.utc(2020, 1, 1, 23, 59), #days)", "0"},
      {"Date.diff(Date.utc(2020, 1, 1), Date.utc(2020, 1, 1, 2, 30), #hours)", "2"},
      {"Date.diff(Date.utc(2020, 1, 1), Date.utc(2020, 1, 1, 0, 2, 30), #minutes)", "2"},
      {"Date.diff(Date.utc(2020, 1, 1), Date.utc(2020, 1, 1, 0, 0, 30), #seconds)", "30"},
      {"Date.diff(Date.utc(2020, 11, 30), Date.utc(2021, 2, 1), #months)", "3"},
      {"Date.diff(Date.utc(2020, 12, 31), Date.utc(2021, 1, 1), #years)", "1"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
  EXPECT_EQ(value_of("Date.diff(Date.utc(2020, 1, 1), Date.utc(2020, 1, 2), #weeks)"),
            "error 24: Bad value - weeks");
}

// Dates order and compare by their instant, whatever way they were made; a Date against a
// number has no order.
TEST_F(Dates, OrderAndEqualityByTime) {
  const case_row rows[] = {
      {"Date.utc(2020, 1, 1) < Date.utc(2020, 1, 2)", "true"},
      {"Date.utc(2020, 1, 2) <= Date.utc(2020, 1, 1)", "false"},
      {"Date.utc(2020, 1, 1, 12) > Date.utc(2020, 1, 1, 11, 59)", "true"},
      {"Date.utc(2020, 1, 1) >= new Date(\"2020-01-01T00:00:00Z\")", "true"},
      {"Date.utc(2020, 1, 1) == new Date(\"Wed, 01 Jan 2020 00:00:00 GMT\")", "true"},
      {"Date.utc(2020, 1, 1) != Date.utc(2020, 1, 1)", "false"},
      {"Date.utc(2020, 1, 1) == Date.utc(2020, 1, 1, 0, 0, 0, 1)", "false"},
      {"Date.utc(2020, 1, 1) === Date.utc(2020, 1, 1)", "false"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
  EXPECT_EQ(run("var a = [Date.utc(2022, 1, 1), Date.utc(2020, 1, 1), Date.utc(2021, 1, 1)];"
                "a.sort(); stdout.print(a.map(|d| d.UTCyear));"),
            "2020,2021,2022");
  EXPECT_EQ(value_of("Date.utc(2020, 1, 1) < {}").substr(0, 8), "error 5:");
  EXPECT_EQ(value_of("Date.utc(2020, 1, 1) < 5").substr(0, 8), "error 6:");
}

TEST_F(Dates, UniqueNowIncreases) {
  EXPECT_EQ(run("var a = Date.now(true); var b = Date.now(true); var c = Date.now(true);"
                "stdout.print(a.valueOf() < b.valueOf(), b.valueOf() < c.valueOf());"),
            "true true");
  EXPECT_EQ(value_of("typeof Date.ticks()"), "integer");
}

TEST_F(Dates, LocaleTexts) {
  EXPECT_EQ(value_of("Date.utc(2021, 3, 10).monthName(true)"), "March");
  EXPECT_EQ(value_of("Date.utc(2021, 3, 10).monthName()"), "Mar");
  EXPECT_EQ(value_of("Date.utc(2021, 3, 10, 12).dayOfWeekName(true)"), "Wednesday");
  EXPECT_EQ(value_of("Date.utc(2021, 3, 10).toLocaleString(#date).length > 0"), "true");
  EXPECT_EQ(value_of("new Date(0.0)"), "1970-01-01T01:00:00+01:00");
}

}  // namespace
}  // namespace vks::testing
