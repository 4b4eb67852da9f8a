// The numeric inputs: normalisation by kind and stepping arithmetic at the edges of the 32-bit
// range, then the inputs on a page: the content they build or keep, the caption's maxlength,
// read-back, validity, stepping with its change events, keys without a step, the preferred width
// and the focus shown in the caption.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "html/behaviors/numeric_caption.h"
#include "html/behaviors/numeric_ctl.h"
#include "html/behaviors/numeric_value.h"
#include "html/css/master_style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/behavior_delivery.h"
#include "mswin/application.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;
namespace numeric = html::behavior::numeric;
using html::behavior::numeric_ctl;

tool::value i(int32_t n) { return tool::value(n); }
tool::value f(double d) { return tool::value(d); }
const tool::value none;

std::string show(const tool::value& v) {
  if (v.is_undefined()) return "undefined";
  std::string type = v.is_int() ? "int " : v.is_float() ? "float " : v.is_string() ? "string " : "other ";
  return type + narrow(v.to_string().view());
}

// ---- Normalisation

TEST(NumericValue, NormalizeByKind) {
  struct row {
    tool::value in;
    int kind;
    const char* out;
  } rows[] = {
      {f(2.000001), numeric::kind_auto, "int 2"},
      {f(-2.000001), numeric::kind_auto, "int -2"},
      {f(2.5), numeric::kind_auto, "float 2.5"},
      {f(1.99999), numeric::kind_auto, "float 1.99999"},  // only just above a whole number counts
      {i(7), numeric::kind_auto, "int 7"},
      {f(std::nan("")), numeric::kind_auto, "float nan"},
      // Whole but past the 32-bit range: stays the float it is.
      {f(3e9), numeric::kind_auto, "float 3000000000.0"},
      {f(-2147483649.0), numeric::kind_auto, "float -2147483649.0"},
      {f(2147483647.0), numeric::kind_auto, "int 2147483647"},
      {f(-2147483648.0), numeric::kind_auto, "int -2147483648"},
      {i(5), numeric::kind_float, "float 5.0"},
      {i(5), -1, "float 5.0"},
      {f(7.9), numeric::kind_integer, "int 7"},
      {f(-7.9), numeric::kind_integer, "int -7"},
      {f(1e20), numeric::kind_integer, "int 2147483647"},
      {tool::value::make_currency(125000), numeric::kind_auto, "float 12.5"},
      {tool::value::make_currency(120000), numeric::kind_integer, "int 12"},
  };
  for (const row& r : rows) {
    tool::value v = r.in;
    EXPECT_TRUE(numeric::normalize(v, r.kind));
    std::string got = show(v);
    if (std::string(r.out) == "float nan") {
      EXPECT_TRUE(v.is_float() && std::isnan(v.get_double())) << got;
      continue;
    }
    EXPECT_EQ(got, r.out) << show(r.in) << " kind " << r.kind;
  }
  tool::value s(tool::wstring(u"abc"));
  EXPECT_FALSE(numeric::normalize(s, numeric::kind_integer));
  EXPECT_EQ(show(s), "string abc");
  tool::value u;
  EXPECT_FALSE(numeric::normalize(u, numeric::kind_auto));
  EXPECT_TRUE(u.is_undefined());
}

TEST(NumericValue, ParseReadsTextThenNormalises) {
  EXPECT_EQ(show(numeric::parse(u"12", numeric::kind_float)), "float 12.0");
  EXPECT_EQ(show(numeric::parse(u"2.000001", numeric::kind_auto)), "int 2");
  EXPECT_EQ(show(numeric::parse(u"1.5", numeric::kind_integer)), "int 1");
  EXPECT_EQ(show(numeric::parse(u"", numeric::kind_auto)), "undefined");
  EXPECT_EQ(show(numeric::parse(u"ten", numeric::kind_auto)), "string ten");
}

// ---- Stepping

TEST(NumericValue, SteppingClampsMaxFirstThenMin) {
  struct row {
    tool::value current, step, min, max;
    int kind;
    bool up;
    const char* out;
  } rows[] = {
      {i(8), i(5), none, i(10), numeric::kind_integer, true, "int 10"},
      {i(10), i(5), none, i(10), numeric::kind_integer, true, "int 10"},
      {i(3), i(5), none, none, numeric::kind_integer, false, "int -2"},
      // Inverted bounds: below min gives min, anything else above max gives max.
      {i(3), i(5), i(10), i(5), numeric::kind_integer, true, "int 10"},
      {i(6), i(5), i(10), i(5), numeric::kind_integer, true, "int 5"},
      {i(1), f(0.5), none, none, numeric::kind_auto, true, "float 1.5"},
      {f(1.5), f(0.5), none, none, numeric::kind_auto, true, "float 2.0"},
      {i(5), f(1.0), none, f(5.0), numeric::kind_float, true, "float 5.0"},
      {f(0.5), f(1.0), f(0.0), none, numeric::kind_float, false, "float 0.0"},
      // A non-numeric bound is no bound.
      {i(8), i(5), tool::value(tool::wstring(u"x")), tool::value(tool::wstring(u"y")), numeric::kind_integer, true,
       "int 13"},
      // Infinity less infinity is no number: the value stays.
      {f(INFINITY), f(INFINITY), none, none, numeric::kind_auto, false, "float #INF"},
      {f(1.0), f(INFINITY), none, f(10.0), numeric::kind_auto, true, "float 10.0"},
  };
  for (const row& r : rows)
    EXPECT_EQ(show(numeric::stepped(r.current, r.step, r.min, r.max, r.kind, r.up)), r.out)
        << show(r.current) << (r.up ? " + " : " - ") << show(r.step);
}

TEST(NumericValue, IntegerStepsSaturateBeforeTheClamp) {
  // 32-bit arithmetic would wrap 2147483640 + 10 to a large negative number.
  EXPECT_EQ(show(numeric::stepped(i(2147483640), i(10), none, none, numeric::kind_integer, true)), "int 2147483647");
  EXPECT_EQ(show(numeric::stepped(i(-2147483640), i(10), none, none, numeric::kind_integer, false)), "int -2147483648");
  // The clamp sees the saturated result, not a wrapped one that would fall below min.
  EXPECT_EQ(show(numeric::stepped(i(2147483640), i(10), i(0), i(2147483645), numeric::kind_integer, true)),
            "int 2147483645");
  EXPECT_EQ(show(numeric::stepped(i(INT32_MIN), i(INT32_MIN), none, none, numeric::kind_integer, false)),
            "int 0");
}

// ---- On a page

// Writes the change events that reach the window unhandled as "changed ID R".
class change_events : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.code_word != html::EDIT_VALUE_CHANGED) return false;
    html::element* t = evt.target.ptr();
    std::string id = t ? narrow(t->attributes.get(html::attribute_names::a_id).view()) : "-";
    log.push_back("changed " + id + " " + std::to_string(evt.reason()));
    return false;
  }
  strings log;
};

struct numeric_page : editor_page {
  tool::handle<change_events> events{new change_events()};
  explicit numeric_page(const std::string& body)
      : editor_page((mswin::application::instance(), html::master_style_bag(), body)) {
    events->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(events);
    take_changes();
  }
  // The unhandled change events delivered so far, then the log cleared.
  strings take_events() {
    view->do_idle_now();
    strings out = events->log;
    events->log.clear();
    return out;
  }
  numeric_ctl* input(const char* id) {
    html::element* e = el(id);
    return e ? dynamic_cast<numeric_ctl*>(e->rare().behaviors.ptr()) : nullptr;
  }
  html::element* caption(const char* id) { return html::behavior::find_caption(el(id)); }
  std::string value(const char* id) {
    tool::value v;
    html::get_element_value(view, el(id), v, 0);
    return show(v);
  }
  void set(const char* id, const tool::value& v) {
    html::set_element_value(view, el(id), v, 0);
    lay();
  }
  std::string caption_text(const char* id) {
    html::element* c = caption(id);
    return c ? narrow(c->text().view()) : "<no caption>";
  }
  bool has(const char* id, uint64_t bits) { return (el(id)->state & bits) == bits; }
  std::string children(const char* id) {
    std::string out;
    for (html::element* c = el(id)->first_element_child(); c; c = c->next_element_sibling()) {
      out += out.empty() ? "" : " ";
      out += c->tag_id() == html::tag::t_caption ? "caption" : c->tag_id() == html::tag::t_button ? "button" : "other";
      tool::wstring cls = c->attributes.get(html::attribute_names::a_class);
      if (!cls.is_empty()) out += "." + narrow(cls.view());
    }
    return out;
  }
};

TEST(NumericInput, BuildsCaptionAndButtonsOnlyWithAStep) {
  numeric_page p("<input id=a type=number step=1 value=3><input id=b type=number value=3>");
  ASSERT_NE(p.input("a"), nullptr);
  EXPECT_EQ(p.input("a")->name(), tool::chars("number"));
  EXPECT_EQ(p.input("a")->control_kind(), 3);
  EXPECT_EQ(p.children("a"), "caption button.plus button.minus");
  EXPECT_EQ(p.children("b"), "caption");
  for (html::element* c = p.el("a")->first_element_child(); c; c = c->next_element_sibling()) {
    EXPECT_TRUE(c->state & html::state_synthetic);
    EXPECT_FALSE(c->is_focusable(p.view)) << "the input keeps the focus";
  }
  EXPECT_EQ(p.caption_text("a"), "3");
  EXPECT_EQ(p.value("b"), "int 3");
  // Up and Down without a step are left to others, and not handed to the caption.
  p.focus("b");
  EXPECT_FALSE(p.key(38));
  EXPECT_FALSE(p.key(40));
  EXPECT_EQ(p.caption_text("b"), "3");
  EXPECT_TRUE(p.take_changes().empty());
}

TEST(NumericInput, ExistingContentIsKeptWithWhatWasTypedIntoIt) {
  numeric_page p("<input id=a type=integer step=1 value=4>");
  html::element* c = p.caption("a");
  p.focus("a");
  p.key(35);  // End
  p.type(u"2");
  EXPECT_EQ(p.caption_text("a"), "42");
  numeric_ctl* again = new html::behavior::integer_ctl();
  tool::handle<html::ctl> hold(again);
  EXPECT_TRUE(again->attached(p.view, p.el("a")));
  EXPECT_EQ(p.caption(("a")), c);
  EXPECT_EQ(p.caption_text("a"), "42");
  EXPECT_EQ(show(again->last_value), "int 42");
}

TEST(NumericInput, IntegerCaptionMaxlengthIsTheLongerBoundText) {
  numeric_page p(
      "<input id=a type=integer step=1 min=-100 max=50><input id=b type=integer step=1>"
      "<input id=c type=number min=-100 max=50><input id=m type=integer step=1 min=0 value=9>"
      "<input id=k type=integer step=1 min=0 max=1e3>");
  auto maxlength = [&](const char* id) {
    return narrow(p.caption(id)->attributes.get(html::attribute_name_to_id(tool::chars("maxlength"))).view());
  };
  EXPECT_EQ(maxlength("a"), "4");
  EXPECT_EQ(maxlength("b"), "0");
  EXPECT_EQ(maxlength("c"), "") << "only the integer kind limits its caption";
  // The bounds count as the caption prints them: "1e3" is 1000, four characters.
  EXPECT_EQ(maxlength("k"), "4");
  // One bound alone leaves the other side open: a one-character limit would cut 10 to 1.
  EXPECT_EQ(maxlength("m"), "0");
  p.focus("m");
  EXPECT_TRUE(p.key(38));
  EXPECT_EQ(p.caption_text("m"), "10");
}

TEST(NumericInput, ReadBackValidityAndEmptiness) {
  numeric_page p("<input id=a type=decimal step=1 min=0 max=10><input id=n type=number>");
  EXPECT_TRUE(p.has("a", html::state_empty));
  EXPECT_FALSE(p.has("a", html::state_invalid));
  bool empty = false;
  EXPECT_TRUE(p.input("a")->is_empty(p.el("a"), empty));
  EXPECT_TRUE(empty);
  struct row {
    const char* typed;
    const char* value;
    bool invalid;
  } rows[] = {
      {"5", "int 5", false},  // read back without normalising, though the kind is float
      {"2.5", "float 2.5", false},
      {"11", "int 11", true},
      {"-1", "int -1", true},
      {"abc", "string abc", true},
      {"  ", "string   ", true},
  };
  p.focus("a");
  for (const row& r : rows) {
    p.command("a", "edit:selectall");
    p.type(std::u16string(r.typed, r.typed + strlen(r.typed)));
    EXPECT_EQ(p.value("a"), r.value) << r.typed;
    // The states follow the caption's change event, which the view delivers later.
    EXPECT_FALSE(p.take_events().empty()) << r.typed;
    EXPECT_EQ(p.has("a", html::state_invalid), r.invalid) << r.typed;
    EXPECT_FALSE(p.has("a", html::state_empty)) << r.typed;
  }
  p.command("a", "edit:selectall");
  p.key(46);  // Delete empties it
  EXPECT_EQ(p.take_events(), (strings{"changed a 3"}));
  EXPECT_EQ(p.value("a"), "undefined");
  EXPECT_TRUE(p.has("a", html::state_empty));
  EXPECT_FALSE(p.has("a", html::state_invalid));
  EXPECT_TRUE(p.input("a")->is_empty(p.el("a"), empty));
  EXPECT_TRUE(empty);
  // Values set by script are normalised by the kind before they are shown.
  p.set("a", i(5));
  EXPECT_EQ(p.caption_text("a"), "5.0");
  EXPECT_EQ(p.value("a"), "float 5.0");
  p.set("n", f(6.0));
  EXPECT_EQ(p.caption_text("n"), "6");
  p.set("n", none);
  EXPECT_EQ(p.caption_text("n"), "");
  EXPECT_TRUE(p.has("n", html::state_empty));
}

TEST(NumericInput, ChangedBoundsAreCheckedAtOnce) {
  numeric_page p("<input id=a type=number step=1 value=7 max=10><input id=d type=decimal>");
  EXPECT_FALSE(p.has("a", html::state_invalid));
  p.el("a")->set_attribute(html::attribute_names::a_max, tool::wstring(u"5"), p.view);
  p.lay();
  EXPECT_TRUE(p.has("a", html::state_invalid));
  p.el("a")->remove_attribute(html::attribute_names::a_max, p.view);
  p.lay();
  EXPECT_FALSE(p.has("a", html::state_invalid));
  // A new value text is shown as the kind prints it.
  p.el("d")->set_attribute(html::attribute_names::a_value, tool::wstring(u"5"), p.view);
  p.lay();
  EXPECT_EQ(p.caption_text("d"), "5.0");
  EXPECT_EQ(p.value("d"), "float 5.0");
}

TEST(NumericInput, StepsPostChangesOnlyWhenTheValueMoves) {
  numeric_page p("<input id=a type=integer step=5 value=8 max=10><input id=d type=decimal step=1 max=5>");
  p.focus("a");
  EXPECT_TRUE(p.key(38));
  EXPECT_EQ(p.caption_text("a"), "10");
  EXPECT_EQ(p.take_events(), (strings{"changed a 1"}));
  EXPECT_TRUE(p.key(38)) << "a step clamped to the same value is still a step";
  EXPECT_EQ(p.take_events(), strings{});
  EXPECT_TRUE(p.key(40));
  EXPECT_EQ(p.caption_text("a"), "5");
  EXPECT_EQ(p.take_events(), (strings{"changed a 1"}));
  // A decimal caption holding the integer 5 is clamped to the float 5.0: another type, a change.
  p.focus("d");
  p.type(u"5");
  EXPECT_EQ(p.take_events(), (strings{"changed d 0"}));
  EXPECT_TRUE(p.key(38));
  EXPECT_EQ(p.caption_text("d"), "5.0");
  EXPECT_EQ(p.take_events(), (strings{"changed d 1"}));
}

TEST(NumericInput, AReadOnlyInputNeitherStepsNorTakesTyping) {
  numeric_page p("<input id=a type=number step=1 value=3 readonly>");
  p.focus("a");
  EXPECT_FALSE(p.key(38));
  p.view->on_mouse(html::MOUSE_WHEEL, 16, 0, {5, 5});
  html::event_behavior press(p.el("a")->nth_element_child(1), p.el("a")->nth_element_child(1), html::BUTTON_PRESS, 0);
  p.view->send_event(press);
  p.type(u"9");
  EXPECT_EQ(p.caption_text("a"), "3");
  EXPECT_EQ(p.take_events(), strings{});
  // A script still sets its value.
  p.set("a", i(4));
  EXPECT_EQ(p.caption_text("a"), "4");
}

TEST(NumericInput, StepFromTheTopOfTheRangeSaturates) {
  numeric_page p("<input id=a type=integer step=10 value=2147483640>");
  p.focus("a");
  EXPECT_TRUE(p.key(38));
  EXPECT_EQ(p.caption_text("a"), "2147483647");
  EXPECT_FALSE(p.has("a", html::state_invalid));
}

TEST(NumericInput, WithoutItsCaptionNothingIsReadOrShown) {
  numeric_page p("<input id=a type=integer step=2 value=5>");
  p.focus("a");
  tool::handle<html::element> c(p.caption("a"));
  c->detach(true, p.view);
  p.lay();
  EXPECT_EQ(p.value("a"), "undefined");
  p.set("a", i(9));
  EXPECT_EQ(p.value("a"), "undefined");
  // A step starts from 0, shows nothing, and still says the value moved.
  EXPECT_TRUE(p.key(38));
  EXPECT_EQ(p.take_events(), (strings{"changed a 1"}));
  p.type(u"3");
  EXPECT_EQ(narrow(c->text().view()), "5") << "keys reach no caption";
  EXPECT_FALSE(p.command("a", "edit:selectall"));
}

TEST(NumericInput, PreferredWidthMeasuresTheLongerText) {
  numeric_page p(
      "<input id=a type=number><input id=b type=number step=1 value=1 max=12345>"
      "<input id=c type=number step=1 value=123456789 max=1>");
  int32_t w = 0;
  EXPECT_TRUE(p.input("a")->get_intrinsic_width(p.view, p.el("a"), w));
  EXPECT_EQ(w, 100);
  int32_t five = 0, nine = 0;
  EXPECT_TRUE(p.input("b")->get_intrinsic_width(p.view, p.el("b"), five));
  EXPECT_TRUE(p.input("c")->get_intrinsic_width(p.view, p.el("c"), nine));
  EXPECT_GT(five, 6);
  EXPECT_GT(nine, five) << "nine digits are wider than five";
}

TEST(NumericInput, PreferredWidthAddsTheMinusButton) {
  numeric_page p(
      "<style>#b > button { width: 20px; border: none; padding: 0 }</style>"
      "<input id=a type=number value=123><input id=b type=number step=1 value=123>");
  int32_t without = 0, with = 0;
  EXPECT_TRUE(p.input("a")->get_intrinsic_width(p.view, p.el("a"), without));
  EXPECT_TRUE(p.input("b")->get_intrinsic_width(p.view, p.el("b"), with));
  EXPECT_EQ(with - without, 20) << "one button's width: the minus button stands beside the caption";
}

TEST(NumericInput, FocusIsShownInTheCaption) {
  numeric_page p("<input id=a type=number step=1><div id=o tabindex=0>o</div>");
  html::element* c = p.caption("a");
  p.focus("a");
  EXPECT_EQ(p.view->focus_element.ptr(), p.el("a"));
  EXPECT_TRUE(c->state & html::state_current);
  p.type(u"7");
  EXPECT_EQ(p.caption_text("a"), "7");
  auto* ed = dynamic_cast<html::behavior::textarea_ctl*>(c->find_behavior(tool::chars("edit")));
  ASSERT_NE(ed, nullptr);
  p.command("a", "edit:selectall");
  EXPECT_TRUE(ed->has_selection());
  p.focus("o");
  EXPECT_FALSE(c->state & html::state_current);
  EXPECT_FALSE(ed->has_selection()) << "leaving the input drops the caption's selection";
  p.type(u"8");
  EXPECT_EQ(p.caption_text("a"), "7") << "keys no longer reach the caption";
}

}  // namespace
