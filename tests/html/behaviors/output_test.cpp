// The output field: the formatter of each "type" with its :invalid and "negative" flags, locale
// order and separators of numbers, amounts, dates and times (asserted by order and separator, not
// whole strings), the element's zone against local time, and the single text node it keeps. The
// zone is pinned to a fixed UTC+3.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "html/behaviors/element_param.h"
#include "html/behaviors/output_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "tests/html/behaviors/editor_page.h"
#include "tests/html/behaviors/pinned_zone.h"
#include "tool/date_time.h"

namespace {

using namespace editor_test;
using html::behavior::output_ctl;

class Output : public pinned_zone {};

struct output_page : editor_page {
  explicit output_page(const std::string& body)
      : editor_page((html::behavior::register_output_maker(), "<style>output { behavior: output }</style>" + body)) {}
  output_ctl* out(const char* id = "o") {
    html::element* e = el(id);
    return e ? dynamic_cast<output_ctl*>(e->find_behavior(tool::chars("output"))) : nullptr;
  }
  std::string show(const tool::value& v, const char* id = "o") {
    EXPECT_TRUE(out(id)->set_value(view, el(id), v));
    return narrow(el(id)->text().view());
  }
  bool invalid(const char* id = "o") { return (el(id)->state & html::state_invalid) != 0; }
  bool negative(const char* id = "o") { return el(id)->attributes.has(html::attribute_name_to_id(tool::chars("negative"))); }
};

tool::value str(const char* s) { return tool::value(wide(s)); }

// True when the pieces appear in this order.
bool in_order(const std::string& text, std::initializer_list<const char*> pieces) {
  size_t at = 0;
  for (const char* p : pieces) {
    size_t found = text.find(p, at);
    if (found == std::string::npos) return false;
    at = found + std::string(p).size();
  }
  return true;
}

TEST_F(Output, NumbersTheirValidityAndSign) {
  struct row {
    const char* type;
    tool::value value;
    const char* shown;
    bool invalid, negative;
  } rows[] = {
      {"integer", str("12.7"), "12", false, false},
      {"integer", str("abc"), "none", true, false},
      {"integer", str("-5"), "-5", false, true},
      {"integer", tool::value(-7.9), "-7", false, true},
      {"integer", tool::value(), "none", true, false},
      {"decimal", str("abc"), "none", true, false},    // a text that is no number has no value
      {"decimal", str("45deg"), "none", true, false},  // angles are no decimals
      {"currency", str("abc"), "none", true, false},
      {"currency", tool::value(true), "none", true, false},
  };
  for (const row& r : rows) {
    output_page p(std::string("<output id=o lang=en-US novalue=none type=") + r.type + "></output>");
    ASSERT_NE(p.out(), nullptr);
    EXPECT_EQ(p.show(r.value), r.shown) << r.type << " " << narrow(r.value.to_string().view());
    EXPECT_EQ(p.invalid(), r.invalid) << r.type << " " << narrow(r.value.to_string().view());
    EXPECT_EQ(p.negative(), r.negative) << r.type << " " << narrow(r.value.to_string().view());
  }
  output_page p("<output id=o type=integer placeholder=ph></output>");
  EXPECT_EQ(p.show(str("-5")), "-5");
  EXPECT_TRUE(p.negative());
  EXPECT_EQ(p.show(tool::value(5)), "5");
  EXPECT_FALSE(p.negative()) << "a later value above zero removes the attribute";
  EXPECT_EQ(p.show(str("x")), "ph") << "the placeholder when there is no novalue";
  EXPECT_TRUE(p.invalid());
  EXPECT_EQ(p.show(tool::value(3)), "3");
  EXPECT_FALSE(p.invalid());
  tool::value kept;
  p.out()->get_value(p.view, p.el("o"), kept);
  EXPECT_EQ(kept.get_int(), 3);
}

TEST_F(Output, DecimalsAndAmountsFollowTheLanguageAndTheRecord) {
  output_page en("<output id=o lang=en-US type=decimal></output>");
  std::string zero = en.show(tool::value());
  EXPECT_FALSE(en.invalid()) << "undefined keeps its zero";
  EXPECT_EQ(zero.rfind("0", 0), 0u) << zero;
  std::string n = en.show(tool::value(1234.5));
  EXPECT_TRUE(in_order(n, {"1", ",", "234", ".", "5"})) << n;
  std::string neg = en.show(tool::value(-2.25));
  EXPECT_TRUE(en.negative());
  EXPECT_NE(neg.find("2.25"), std::string::npos) << neg;

  output_page de("<output id=o lang=de-DE type=decimal></output>");
  std::string d = de.show(str("1234.5"));
  EXPECT_TRUE(in_order(d, {"1", ".", "234", ",", "5"})) << d;
  de.el("o")->set_attribute_in_view(de.view, html::attribute_names::a_lang, wide("en-US"));
  std::string again = narrow(de.el("o")->text().view());
  EXPECT_TRUE(in_order(again, {"1", ",", "234", ".", "5"})) << again << ": a new language shows the value again";

  output_page record("<output id=o lang=en-US type=decimal format=\"precision: 3, decimal-sep: ';', grouping-sep: ' '\">"
                     "</output>");
  EXPECT_EQ(record.show(tool::value(1234.5)), "1 234;500");

  output_page money("<output id=o lang=en-US type=currency format=\"precision: 0, currency: 'EUR '\"></output>");
  std::string m = money.show(tool::value(1234.56));
  EXPECT_TRUE(in_order(m, {"EUR ", "1,235"})) << m;
  EXPECT_EQ(m.find('.'), std::string::npos) << m;
  EXPECT_FALSE(money.invalid());

  output_page plain_money("<output id=o lang=en-US type=currency></output>");
  std::string pm = plain_money.show(tool::value(-3));
  EXPECT_TRUE(plain_money.negative());
  EXPECT_NE(pm.find("3.00"), std::string::npos) << pm;
}

TEST_F(Output, DatesAndTimesInTheElementsZoneOrLocalTime) {
  // 20:00 UTC on May 17: the 18th at UTC+10, still the 17th in local time (UTC+3).
  tool::value evening = tool::value::make_date(tool::date_time(2024, 5, 17, 20).ticks, tool::DT_HAS_DATE | tool::DT_HAS_TIME | tool::DT_UTC);
  output_page zoned("<output id=o lang=en-US type=date timezone='+10:00' format='yyyy-MM-dd'></output>"
                    "<output id=l lang=en-US type=date-local timezone='+10:00' format='yyyy-MM-dd'></output>");
  EXPECT_EQ(zoned.show(evening), "2024-05-18");
  EXPECT_EQ(zoned.show(evening, "l"), "2024-05-17");
  EXPECT_FALSE(zoned.invalid());
  // A value not marked UTC is local time: 20:00 local is 17:00 UTC, 03:00 on the 18th at UTC+10.
  tool::value local_evening = tool::value::make_date(tool::date_time(2024, 5, 17, 20).ticks, tool::DT_HAS_DATE | tool::DT_HAS_TIME);
  EXPECT_EQ(zoned.show(local_evening), "2024-05-18");
  EXPECT_EQ(zoned.show(local_evening, "l"), "2024-05-17");
  output_page bad("<output id=o type=date novalue=none></output>");
  EXPECT_EQ(bad.show(tool::value(5)), "none");
  EXPECT_TRUE(bad.invalid());

  output_page orders("<output id=o lang=en-US type=date timezone=utc></output><output id=d lang=de-DE type=date timezone=utc></output>");
  std::string us = orders.show(evening), de = orders.show(evening, "d");
  EXPECT_TRUE(in_order(us, {"5", "/", "17"})) << us << ": month, then day";
  EXPECT_TRUE(in_order(de, {"17", ".", "5"})) << de << ": day, then month";
  orders.el("o")->set_attribute_in_view(orders.view, html::attribute_name_to_id(tool::chars("format")), wide("long"));
  std::string long_us = orders.show(evening);
  EXPECT_NE(long_us.find("May"), std::string::npos) << long_us;

  tool::value afternoon = tool::value::make_date(tool::date_time(2024, 5, 17, 13, 5, 9).ticks, tool::DT_HAS_TIME | tool::DT_UTC);
  output_page times("<output id=o lang=en-US type=time timezone=utc></output><output id=d lang=de-DE type=time timezone=utc></output>"
                    "<output id=g lang=en-US type=time timezone=utc format=long></output>"
                    "<output id=l lang=en-US type=time-local timezone=utc></output>");
  std::string short_us = times.show(afternoon), short_de = times.show(afternoon, "d"), long_t = times.show(afternoon, "g");
  EXPECT_TRUE(in_order(short_us, {"1", ":", "05", "PM"})) << short_us << ": 12-hour with the marker after";
  EXPECT_EQ(short_us.find(":09"), std::string::npos) << short_us << ": no seconds in the short form";
  EXPECT_TRUE(in_order(short_de, {"13", ":", "05"})) << short_de;
  EXPECT_EQ(short_de.find("PM"), std::string::npos) << short_de;
  EXPECT_TRUE(in_order(long_t, {"1", ":", "05", ":", "09"})) << long_t << ": the long form has seconds";
  EXPECT_TRUE(in_order(times.show(afternoon, "l"), {"4", ":", "05", "PM"})) << "local time is UTC+3";
}

TEST_F(Output, TextTypesLeaveTheFlagsAlone) {
  for (const char* type : {"", "text", "enum", "whatever"}) {
    output_page p(std::string("<output id=o type='") + type + "' negative></output>");
    html::set_state(p.el("o"), p.view, html::state_invalid);
    EXPECT_EQ(p.show(str("-5")), "-5") << type;
    EXPECT_EQ(p.show(tool::value(2.5)), "2.5") << type;
    EXPECT_TRUE(p.invalid()) << type;
    EXPECT_TRUE(p.negative()) << type;
  }
  output_page attr("<output id=o type=integer value=' 42 '></output>");
  EXPECT_EQ(narrow(attr.el("o")->text().view()), "42") << "the value attribute is shown at attach";
}

TEST_F(Output, KeepsOneTextNodeAndRemeasuresOnlyOnChange) {
  output_page p("<output id=o><b>old</b> content</output>");
  html::element* e = p.el("o");
  p.show(str("first"));
  ASSERT_EQ(e->child_count(), 1);
  EXPECT_TRUE(e->child(0)->is_text());
  html::node* node = e->child(0);
  p.lay();
  ASSERT_EQ(p.view->updates.level_of(e), 0u);
  p.show(str("first"));
  EXPECT_EQ(p.view->updates.level_of(e), 0u) << "the same text asks for nothing";
  EXPECT_EQ(e->child(0), node);
  p.show(str("second"));
  EXPECT_EQ(e->child(0), node) << "the text node is kept";
  EXPECT_EQ(narrow(e->text().view()), "second");
  EXPECT_EQ(p.view->updates.level_of(e), uint32_t(html::update_relayout));
}

TEST(OutputPlaceholder, NovalueWithTextElsePlaceholder) {
  struct row {
    const char* markup;
    const char* text;
  } rows[] = {
      {"<p id=o novalue=nv placeholder=ph></p>", "nv"},
      {"<p id=o novalue='' placeholder=ph></p>", "ph"},
      {"<p id=o placeholder=ph></p>", "ph"},
      {"<p id=o></p>", ""},
  };
  for (const row& r : rows) {
    editor_page p(r.markup);
    EXPECT_EQ(narrow(html::element_placeholder_text(p.el("o")).view()), r.text) << r.markup;
  }
}

}  // namespace
