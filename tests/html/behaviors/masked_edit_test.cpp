// The masked edit: masks in both forms and the content built from them, text distribution, the
// group operations (typing, bounds, enumerations, erasing, stepping, validity), the value in both
// forms, and the control's keys, mouse, wheel, clipboard, commands and notifications on a page.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "html/behaviors/masked_edit_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/method_params.h"
#include "tests/html/behaviors/editor_page.h"
#include "tool/value.h"

namespace {

using namespace editor_test;
using html::behavior::masked_edit_ctl;
using html::behavior::masked_group;

constexpr uint32_t ctrl = 1, shift = 2;
constexpr uint32_t step_request = 20;

// Writes the masked edit's notifications as "changing R", "changed R", "state R" and "step R";
// a test may answer "changing" and the step request itself.
class masked_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking()) return false;
    switch (evt.code()) {
      case html::EDIT_VALUE_CHANGING:
        log += "changing " + std::to_string(evt.reason()) + ";";
        return on_changing ? on_changing(evt) : false;
      case html::EDIT_VALUE_CHANGED: log += "changed " + std::to_string(evt.reason()) + ";"; return false;
      case html::UI_STATE_CHANGED: log += "state " + std::to_string(int32_t(evt.reason_)) + ";"; return false;
      case step_request:
        log += "step " + std::to_string(int32_t(evt.reason_)) + ";";
        return on_step ? on_step(evt) : false;
      default: return false;
    }
  }
  std::string log;
  std::function<bool(html::event_behavior&)> on_changing, on_step;
};

constexpr const char* masked_rules =
    "<style>.m { behavior: masked-edit; display: inline-block; white-space: pre } .m > span { display: inline-block }"
    "</style>";

struct masked_page : editor_page {
  tool::handle<masked_log> events{new masked_log()};
  explicit masked_page(const std::string& body)
      : editor_page((html::behavior::register_masked_edit_maker(), std::string(masked_rules) + body)) {
    events->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(events);
    take();
  }
  ~masked_page() { view->window_handlers = nullptr; }
  masked_edit_ctl* ctl(const char* id = "m") {
    html::element* e = el(id);
    return e ? dynamic_cast<masked_edit_ctl*>(e->find_behavior(tool::chars("masked-edit"))) : nullptr;
  }
  // The displayed text, '|' for no mask.
  std::string shown(const char* id = "m") {
    tool::value t = ctl(id)->get_text();
    return t.is_string() ? narrow(t.get_chars()) : "|";
  }
  std::string group_text(int i, const char* id = "m") {
    std::u16string t = ctl(id)->group(i).text();
    return narrow(tool::wchars(t.data(), t.size()));
  }
  bool span_has(int i, uint64_t bit, const char* id = "m") {
    html::element* s = ctl(id)->group(i).span.ptr();
    return s && (s->state & bit);
  }
  void set_text(const char* text, const char* id = "m") { ctl(id)->set_text(view, wide(text).view()); }
  std::string value_text(const char* id = "m") {
    tool::value v;
    ctl(id)->get_value(view, el(id), v);
    return narrow(v.to_string(u"undefined").view());
  }
  // The notifications delivered since the last call.
  std::string take() {
    view->do_idle_now();
    std::string out = events->log;
    events->log.clear();
    return out;
  }
  html::element* span(int i, const char* id = "m") { return ctl(id)->group(i).span.ptr(); }
};

// An array mask from literals (strings) and group maps.
tool::value map_of(std::initializer_list<std::pair<const char*, tool::value>> pairs) {
  tool::value m;
  for (auto& [k, v] : pairs) m.set_item(tool::value(wide(k)), v);
  return m;
}
tool::value array_of(std::initializer_list<tool::value> items) {
  tool::value a = tool::value::make_array();
  for (const tool::value& i : items) a.push(i);
  return a;
}
tool::value str(const char* s) { return tool::value(wide(s)); }

// ---- Masks and distribution

TEST(MaskedEditModel, StringMaskBuildsLiteralNodesAndGroupSpans) {
  masked_page p("<div class=m id=m mask='##:##'></div><div class=m id=n mask='##0'></div>");
  html::element* e = p.el("m");
  ASSERT_EQ(e->child_count(), 3);
  EXPECT_EQ(p.span(0), e->child(0));
  EXPECT_TRUE(e->child(1)->is_text());
  EXPECT_EQ(narrow(e->child(1)->text().view()), ":");
  EXPECT_EQ(p.span(1), e->child(2));
  masked_edit_ctl* m = p.ctl();
  ASSERT_EQ(m->group_count(), 2);
  EXPECT_EQ(m->group(0).position, 0);
  EXPECT_EQ(m->group(1).position, 3);
  EXPECT_EQ(m->group(1).width, 2u);
  EXPECT_EQ(p.group_text(0), "  ");
  EXPECT_EQ(m->group(7).type, html::behavior::group_none) << "an index outside gives the default record";
  // A run of one group character is one group: '##0' is an integer group and a padded one.
  masked_edit_ctl* n = p.ctl("n");
  ASSERT_EQ(n->group_count(), 2);
  EXPECT_EQ(n->group(0).type, html::behavior::group_integer);
  EXPECT_EQ(n->group(0).width, 2u);
  EXPECT_EQ(n->group(1).type, html::behavior::group_zero_padded);
}

TEST(MaskedEditModel, DistributionSkipsSeparatorsRefusesAndPads) {
  struct row {
    const char* mask;
    const char* placeholder;
    const char* input;
    const char* shown;
  } rows[] = {
      {"##/##/####", "", "12/05/2020", "12/05/2020"},
      {"##/##/####", "", "12052020", "12/05/2020"},
      {"(###) ###-####", "_", "", "(___) ___-____"},
      {"###", "", "1a2", "1 2"},       // 'a' is refused: a space, the input consumed
      {"@@-__", "", "a1b2", "a -b2"},  // letters only in '@', letters and digits in '_'
      {"00", "", "7", "7 "},           // the input runs out: the placeholder
  };
  for (const row& r : rows) {
    std::string style = *r.placeholder ? std::string(" style=\"-placeholder: '") + r.placeholder + "'\"" : "";
    masked_page p(std::string("<div class=m id=m mask='") + r.mask + "'" + style + "></div>");
    p.set_text(r.input);
    EXPECT_EQ(p.shown(), r.shown) << r.mask << " <- " << r.input;
  }
}

TEST(MaskedEditModel, NoMaskKeepsTheContentAndFails) {
  masked_page p("<div class=m id=m>as is</div>");
  EXPECT_FALSE(p.ctl()->set_text(p.view, u"12"));
  EXPECT_EQ(p.shown(), "|");
  EXPECT_EQ(p.value_text(), "undefined");
  EXPECT_EQ(narrow(p.el("m")->text().view()), "as is");
}

TEST(MaskedEditModel, ArrayMaskBuildsEachKindOfGroup) {
  masked_page p("<div class=m id=m></div>");
  masked_edit_ctl* m = p.ctl();
  tool::value mask = array_of({str("+"), array_of({str("AM"), str("PM")}), str(" "),
                               map_of({{"type", str("enum")}, {"items", tool::value(5)}, {"width", tool::value(9)}}),
                               map_of({{"type", str("integer")}, {"width", tool::value(3)}, {"leading-zero", tool::value(true)},
                                       {"class", str("big")}}),
                               map_of({{"width", tool::value(2)}, {"min", tool::value(2)}, {"filter", str("a~c")}})});
  ASSERT_TRUE(m->build_mask_from_array(p.view, mask));
  EXPECT_EQ(narrow(m->mask_text().view()), "+__ ___________000__");
  ASSERT_EQ(m->group_count(), 4);
  EXPECT_EQ(m->group(0).type, html::behavior::group_enum);
  EXPECT_EQ(m->group(0).width, 2u);
  ASSERT_EQ(m->group(1).items.size(), 1u);
  EXPECT_EQ(narrow(tool::wchars(m->group(1).items[0].data(), m->group(1).items[0].size())), "{no items!}");
  EXPECT_EQ(m->group(1).width, 11u) << "an enum map reads only its class and items";
  EXPECT_EQ(m->group(2).type, html::behavior::group_zero_padded);
  EXPECT_EQ(m->group(2).span.ptr()->attributes.get(html::attribute_names::a_class), tool::wstring(u"big"));
  EXPECT_EQ(m->group(3).type, html::behavior::group_text);
  EXPECT_TRUE(m->group(3).accepts(u'b'));
  EXPECT_FALSE(m->group(3).accepts(u'd')) << "the filter";
  EXPECT_TRUE(m->is_array_form());
  EXPECT_EQ(p.shown(), "+   " + std::string(11, ' ') + "   " + "  ") << "groups start blank";
  // An array without a group builds only literals and answers false.
  EXPECT_FALSE(m->build_mask_from_array(p.view, array_of({str("x")})));
}

TEST(MaskedEditModel, ArrayWidthsAreClampedAndBoundsSaturated) {
  masked_page p("<div class=m id=m></div>");
  masked_edit_ctl* m = p.ctl();
  ASSERT_TRUE(m->build_mask_from_array(
      p.view, array_of({map_of({{"width", tool::value(-1)}}), map_of({{"width", tool::value(10000000)}}),
                        map_of({{"type", str("integer")}, {"max", tool::value(1e12)}, {"min", tool::value(-1e12)}})})));
  EXPECT_EQ(m->group(0).width, 1u);
  EXPECT_EQ(m->group(1).width, 1000u);
  EXPECT_EQ(m->mask_text().size(), 1002u);
  EXPECT_EQ(m->group(2).max, INT32_MAX);
  EXPECT_EQ(m->group(2).min, INT32_MIN);
}

TEST(MaskedEditModel, LiteralGroupCharactersTakeNoInput) {
  masked_page p("<div class=m id=m></div>");
  masked_edit_ctl* m = p.ctl();
  ASSERT_TRUE(m->build_mask_from_array(p.view, array_of({str("0"), map_of({{"type", str("integer")}, {"width", tool::value(3)}})})));
  p.set_text("123");
  EXPECT_EQ(p.shown(), "0123");
  EXPECT_EQ(p.value_text(), "[123]");
}

// ---- Group operations

TEST(MaskedEditGroups, ZeroPaddedGroupPadsWithZerosOnlyOnceLeft) {
  masked_page p("<div class=m id=m mask='00'></div>");
  masked_edit_ctl* m = p.ctl();
  m->select_group(p.view, 0);
  EXPECT_TRUE(p.span_has(0, html::state_current));
  masked_group& g = m->group(0);
  g.insert_char(p.view, u'7');
  EXPECT_EQ(p.group_text(0), " 7");
  m->select_group(p.view, -1);
  EXPECT_EQ(p.group_text(0), "07");
  EXPECT_FALSE(p.span_has(0, html::state_current));
  m->select_group(p.view, 0);
  EXPECT_EQ(p.group_text(0), "07");
  g.erase_last(p.view);
  EXPECT_EQ(p.group_text(0), "00") << "a zero comes in at the front";
}

TEST(MaskedEditGroups, TextTypingAndErasingWorkAfterTheLastCharacter) {
  // A refused character leaves a blank in front: typing must not overwrite what follows it.
  masked_page p("<div class=m id=m></div>");
  masked_edit_ctl* m = p.ctl();
  ASSERT_TRUE(m->build_mask_from_array(p.view, array_of({map_of({{"width", tool::value(4)}, {"filter", str("b~z")}})})));
  p.set_text("ab");
  EXPECT_EQ(p.group_text(0), " b  ");
  EXPECT_TRUE(m->insert_char_at(p.view, 0, u'c'));
  EXPECT_EQ(p.group_text(0), " bc ");
  EXPECT_TRUE(m->group(0).erase_last(p.view));
  EXPECT_EQ(p.group_text(0), " b  ");
  EXPECT_FALSE(m->insert_char_at(p.view, -1, u'c'));
  // A full text group starts over.
  p.set_text("bcde");
  m->insert_char_at(p.view, 0, u'z');
  EXPECT_EQ(p.group_text(0), "z   ");
}

TEST(MaskedEditGroups, TypingIntoBoundedIntegerClampsAndStartsOver) {
  masked_page p("<div class=m id=m></div>");
  masked_edit_ctl* m = p.ctl();
  ASSERT_TRUE(m->build_mask_from_array(p.view, array_of({map_of({{"type", str("integer")}, {"width", tool::value(2)},
                                                                 {"max", tool::value(31)}, {"min", tool::value(1)}})})));
  masked_group& g = m->group(0);
  g.insert_char(p.view, u'4');
  EXPECT_EQ(p.group_text(0), " 4") << "not full: not clamped";
  g.insert_char(p.view, u'5');
  EXPECT_EQ(p.group_text(0), "31");
  g.insert_char(p.view, u'6');
  EXPECT_EQ(p.group_text(0), " 6");
  g.insert_char(p.view, u'0');
  EXPECT_EQ(p.group_text(0), "31") << "60 is above the top";
  g.set_text(p.view, u"0");
  m->select_group(p.view, 0);
  m->select_group(p.view, -1);
  EXPECT_EQ(p.group_text(0), " 1") << "leaving normalises into the bounds";
  EXPECT_FALSE(p.span_has(0, html::state_invalid));
}

TEST(MaskedEditGroups, StepsWrapAndJumpToTheBounds) {
  masked_page p("<div class=m id=m mask='##'></div>");
  masked_group& g = p.ctl()->group(0);
  struct row {
    const char* from;
    int kind;
    const char* to;
  } rows[] = {
      {"98", 1, "99"}, {"99", 1, " 0"}, {" 0", -1, "99"}, {" 5", 2, "99"}, {"57", -2, " 0"}, {"  ", 1, " 1"},
  };
  for (const row& r : rows) {
    g.set_text(p.view, std::u16string(wide(r.from).view().start, wide(r.from).view().length));
    EXPECT_TRUE(g.step(p.view, r.kind));
    EXPECT_EQ(p.group_text(0), r.to) << r.from << " by " << r.kind;
  }
}

TEST(MaskedEditGroups, WideIntegerGroupsSaturateTheirBounds) {
  masked_page p("<div class=m id=m></div>");
  masked_edit_ctl* m = p.ctl();
  ASSERT_TRUE(m->build_mask_from_array(p.view, array_of({map_of({{"type", str("integer")}, {"width", tool::value(10)}})})));
  masked_group& g = m->group(0);
  EXPECT_EQ(g.hi(), INT32_MAX);
  EXPECT_TRUE(g.step(p.view, 2));
  EXPECT_EQ(p.group_text(0), "2147483647");
  EXPECT_TRUE(g.step(p.view, 1));
  EXPECT_EQ(p.group_text(0), "         0") << "wraps to the lower bound";
  // Ten typed nines lie above 32 bits: the value saturates, leaving clamps the text.
  g.set_text(p.view, u"");
  for (int i = 0; i < 10; ++i) g.insert_char(p.view, u'9');
  EXPECT_EQ(p.group_text(0), "9999999999");
  EXPECT_EQ(p.value_text(), "[2147483647]");
  m->select_group(p.view, 0);
  m->select_group(p.view, -1);
  EXPECT_EQ(p.group_text(0), "2147483647");
  int64_t n = 0;
  EXPECT_TRUE(html::behavior::parse_group_integer(u" -99999999999999999999 ", n));
  EXPECT_EQ(html::behavior::saturate_to_i32(n), INT32_MIN);
  EXPECT_FALSE(html::behavior::parse_group_integer(u"1 2", n));
}

TEST(MaskedEditGroups, EnumerationMatchesLettersCyclesAndSteps) {
  masked_page p("<div class=m id=m></div>");
  masked_edit_ctl* m = p.ctl();
  ASSERT_TRUE(m->build_mask_from_array(p.view, array_of({str("+"), array_of({str("AM"), str("PM"), str("pm2")})})));
  masked_group& g = m->group(0);
  EXPECT_EQ(g.width, 3u);
  EXPECT_TRUE(g.insert_char(p.view, u'p'));
  EXPECT_EQ(p.group_text(0), "PM ");
  EXPECT_EQ(g.span.ptr()->attributes.get(html::attribute_names::a_value), tool::wstring(u"PM"));
  EXPECT_TRUE(g.insert_char(p.view, u'P'));
  EXPECT_EQ(p.group_text(0), "pm2") << "the search starts after the item chosen";
  EXPECT_FALSE(g.insert_char(p.view, u'x'));
  EXPECT_TRUE(g.insert_char(p.view, u' '));
  EXPECT_EQ(p.group_text(0), "AM ") << "space cycles from the item index";
  EXPECT_TRUE(g.step(p.view, -1));
  EXPECT_EQ(p.group_text(0), "pm2") << "down wraps to the last";
  EXPECT_TRUE(g.step(p.view, 1));
  EXPECT_EQ(p.group_text(0), "AM ");
  EXPECT_EQ(g.item_index, 0) << "steps leave the item index";
  EXPECT_TRUE(g.insert_char(p.view, u' '));
  EXPECT_EQ(p.group_text(0), "PM ");
  g.set_text(p.view, u"XY");
  EXPECT_FALSE(g.is_valid());
  g.normalize(p.view);
  EXPECT_EQ(p.group_text(0), "AM ");
}

TEST(MaskedEditGroups, ValidityAndInvalidMarkOnLeave) {
  masked_page p("<div class=m id=m></div>");
  masked_edit_ctl* m = p.ctl();
  ASSERT_TRUE(m->build_mask_from_array(
      p.view, array_of({map_of({{"type", str("integer")}, {"width", tool::value(2)}, {"min", tool::value(5)}, {"max", tool::value(5)}}),
                        map_of({{"width", tool::value(3)}, {"min", tool::value(2)}})})));
  p.set_text("5 ab");
  m->select_group(p.view, 0);
  m->select_group(p.view, 1);
  EXPECT_TRUE(p.span_has(0, html::state_invalid)) << "min not below max never validates";
  EXPECT_FALSE(m->group(1).is_valid()) << "one character of at least two";
  m->group(1).insert_char(p.view, u'c');
  EXPECT_EQ(p.group_text(1), "bc ");
  EXPECT_TRUE(m->group(1).is_valid());
  m->select_group(p.view, -1);
  EXPECT_FALSE(p.span_has(1, html::state_invalid));
}

TEST(MaskedEditModel, SelectGroupPostsOneStateChange) {
  masked_page p("<div class=m id=m mask='##:##'></div>");
  masked_edit_ctl* m = p.ctl();
  m->select_group(p.view, 0);
  m->select_group(p.view, 1);
  m->select_group(p.view, 1);
  EXPECT_EQ(p.take(), "state 1;") << "unique: the queued ones give way to the last";
  m->select_group(p.view, 1);
  EXPECT_EQ(p.take(), "state 1;") << "posted also when the group was current";
}

// ---- Values

TEST(MaskedEditValue, StringFormIsTheTextWhenEveryGroupIsValid) {
  masked_page p("<div class=m id=m mask='##:##' value='1234'></div>");
  EXPECT_EQ(p.shown(), "12:34");
  EXPECT_EQ(p.value_text(), "12:34");
  p.set_text("12");
  EXPECT_EQ(p.value_text(), "undefined") << "an empty integer group does not parse";
  masked_edit_ctl* m = p.ctl();
  EXPECT_TRUE(m->set_mask_value(p.view, array_of({tool::value(7), tool::value(5)})));
  EXPECT_EQ(p.shown(), " 7: 5");
  EXPECT_TRUE(m->set_mask_value(p.view, array_of({tool::value(1)})));
  EXPECT_EQ(p.shown(), "1 :  ") << "another length: the string form as text";
  EXPECT_TRUE(m->set_mask_value(p.view, tool::value()));
  EXPECT_EQ(p.shown(), "  :  ");
}

TEST(MaskedEditValue, ArrayFormHasOneItemPerGroup) {
  masked_page p("<div class=m id=m></div>");
  masked_edit_ctl* m = p.ctl();
  ASSERT_TRUE(m->build_mask_from_array(
      p.view, array_of({str("ID"), map_of({{"type", str("integer")}, {"width", tool::value(3)}, {"leading-zero", tool::value(true)}}),
                        array_of({str("AM"), str("PM")}), map_of({{"width", tool::value(2)}})})));
  EXPECT_EQ(narrow(m->mask_text().view()), "ID000____");
  tool::value blank;
  m->get_value(p.view, p.el("m"), blank);
  ASSERT_EQ(blank.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(blank.get_item(i).is_undefined()) << i;
  EXPECT_TRUE(m->set_mask_value(p.view, array_of({tool::value(42), str("PM"), str("xyz")})));
  EXPECT_EQ(p.shown(), "ID042PMxy");
  EXPECT_EQ(m->group(1).item_index, 1);
  EXPECT_EQ(p.value_text(), "[42,\"PM\",\"xy\"]");
}

// ---- Input on a page

TEST(MaskedEditInput, TypingFillsGroupsMovesOnAndFinallyMovesTheFocus) {
  masked_page p("<div class=m id=m mask='###-##'></div><div id=after tabindex=0>next</div>");
  p.focus("m");
  EXPECT_EQ(p.take(), "state 0;");
  p.type(u"12345");
  EXPECT_EQ(p.shown(), "123-45");
  EXPECT_EQ(p.take(),
            "changing 0;changing 0;changing 0;changing 0;changing 0;"
            "changed 0;changed 0;changed 0;changed 0;changed 0;state -1;")
      << "the move to the second group gives way to the focus leaving";
  EXPECT_EQ(p.view->focus_element.ptr(), p.el("after"));
}

TEST(MaskedEditInput, RefusedCharactersBeepAndTypingStartsInGroupZero) {
  masked_page p("<div class=m id=m mask='##:##'></div>");
  p.focus("m");
  p.ctl()->select_group(p.view, -1);
  p.take();
  p.type(u"x");
  EXPECT_EQ(p.beeps(), 1u);
  EXPECT_EQ(p.take(), "") << "a refusal sends nothing";
  p.type(u"4");
  EXPECT_EQ(p.ctl()->current(), 0);
  EXPECT_FALSE(p.span_has(0, html::state_current)) << "made current without entering it";
  EXPECT_EQ(p.take(), "changing 0;changed 0;");
}

TEST(MaskedEditInput, ChangingHandlerReplacementKeepsToTheGroup) {
  masked_page p("<div class=m id=m mask='###'></div>");
  p.events->on_changing = [](html::event_behavior& evt) {
    evt.set_data(tool::value(u"x5"));
    return true;
  };
  p.focus("m");
  p.type(u"1");
  EXPECT_EQ(p.group_text(0), "  5") << "the letter of the replacement is dropped";
}

TEST(MaskedEditInput, BackspaceDeleteAndArrows) {
  masked_page p("<div class=m id=m mask='##:##' value='1234'></div>");
  p.focus("m");
  EXPECT_TRUE(p.key(39));  // Right
  EXPECT_TRUE(p.key(8));
  EXPECT_EQ(p.group_text(1), " 3");
  EXPECT_TRUE(p.key(8));
  EXPECT_EQ(p.ctl()->current(), 0) << "emptied: back to the previous group";
  p.take();
  p.ctl()->select_group(p.view, 1);
  EXPECT_TRUE(p.key(8));
  EXPECT_EQ(p.take(), "changed 2;state 0;") << "an empty group still posts reason 2";
  EXPECT_FALSE(p.key(37)) << "Left in group 0";
  EXPECT_TRUE(p.key(39));
  EXPECT_FALSE(p.key(39)) << "Right in the last group";
  EXPECT_TRUE(p.key(46));
  EXPECT_EQ(p.shown(), "  :  ");
  p.take();
  EXPECT_TRUE(p.key('A', ctrl));
  EXPECT_EQ(p.ctl()->current(), -1);
  EXPECT_TRUE(p.key(37)) << "Left with none current selects the last";
  EXPECT_EQ(p.ctl()->current(), 1);
}

TEST(MaskedEditInput, StepKeysAndTheStepRequest) {
  masked_page p("<div class=m id=m mask='##:##' value='0959'></div>");
  p.focus("m");
  p.take();
  EXPECT_TRUE(p.key(38));
  EXPECT_EQ(p.group_text(0), "10");
  EXPECT_EQ(p.take(), "step " + std::to_string((1 << 16) | 0) + ";changed 0;");
  EXPECT_TRUE(p.key(35));  // End: the top
  EXPECT_EQ(p.group_text(0), "99");
  EXPECT_FALSE(p.key(38, shift)) << "no step with Shift";
  p.events->on_step = [](html::event_behavior& evt) {
    evt.set_data(array_of({tool::value(12), tool::value(30)}));
    return true;
  };
  p.take();
  EXPECT_TRUE(p.key(40));
  EXPECT_EQ(p.shown(), "12:30") << "the handler's value replaces the whole value";
  EXPECT_EQ(p.ctl()->current(), 0);
  EXPECT_EQ(p.take(), "step " + std::to_string(int32_t(0xFFFF0000u)) + ";changed 0;");
}

TEST(MaskedEditInput, MousePressesDoubleClicksAndTheWheel) {
  masked_page p("<div class=m id=m mask='##:##'></div>");
  // The literal ':' between the two spans.
  gool::geom::rect_t<int> first = p.span(0)->border_box(p.view, 4);
  gool::geom::point_t<int> colon{first.right + 3, (first.top + first.bottom) / 2};
  p.view->on_mouse(html::MOUSE_DOWN, 1, 0, colon);
  p.view->on_mouse(html::MOUSE_UP, 1, 0, colon);
  p.lay();
  EXPECT_EQ(p.ctl()->current(), -1);
  EXPECT_EQ(p.view->focus_element.ptr(), p.el("m"));
  html::element* second = p.span(1);
  gool::geom::rect_t<int> r = second->border_box(p.view, 4);
  gool::geom::point_t<int> at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  p.take();
  p.view->on_mouse(html::MOUSE_DOWN, 1, 0, at);
  p.view->on_mouse(html::MOUSE_UP, 1, 0, at);
  EXPECT_EQ(p.ctl()->current(), 1);
  EXPECT_TRUE(p.span_has(1, html::state_current));
  EXPECT_EQ(p.take(), "state 1;");
  p.view->on_mouse(html::MOUSE_DCLICK, 1, 0, at);
  p.view->on_mouse(html::MOUSE_UP, 1, 0, at);
  EXPECT_EQ(p.ctl()->current(), -1);
  p.take();
  // A turn down with no current group: group 0 steps down from 0 and wraps to its top.
  p.view->on_mouse(html::MOUSE_WHEEL, uint32_t(uint16_t(-16)), 0, at);
  p.lay();
  EXPECT_EQ(p.ctl()->current(), 0);
  EXPECT_EQ(p.group_text(0), "99");
  EXPECT_EQ(p.take(), "step " + std::to_string(int32_t(0xFFFF0000u)) + ";state 0;changed 0;");
}

TEST(MaskedEditInput, ClipboardKeys) {
  masked_page p("<div class=m id=m mask='(###) ###' style=\"-placeholder: '_'\" value='12'></div>");
  p.focus("m");
  p.ctl()->select_group(p.view, -1);
  p.take();
  EXPECT_TRUE(p.key('C', ctrl));
  tool::wstring clip;
  ASSERT_TRUE(html::read_clipboard_text(clip));
  EXPECT_EQ(narrow(clip.view()), "( 12) ___") << "the whole displayed text, placeholders too";
  EXPECT_TRUE(p.key(45, ctrl));  // Ctrl+Insert cuts
  EXPECT_EQ(p.shown(), "(___) ___");
  EXPECT_EQ(p.take(), "changed 3;") << "a cut that empties tells";
  html::replace_clipboard_text(u"555 123");
  EXPECT_TRUE(p.key(45, shift));  // Shift+Insert pastes
  EXPECT_EQ(p.shown(), "(555) 123");
  EXPECT_EQ(p.take(), "changing 1;changed 1;");
}

TEST(MaskedEditInput, ReadOnlyFieldCommandsCopyButNeverEmpty) {
  masked_page p("<div class=m id=m mask='##' value='42' readonly></div>");
  html::element* e = p.el("m");
  e->state |= html::state_readonly;
  auto query = [&](const char* name) {
    html::event_command evt(e, e);
    evt.code_word = html::COMMAND_QUERY;
    evt.command_name = wide(name);
    bool handled = p.ctl()->on_command(p.view, e, evt);
    return std::to_string(handled) + ":" + narrow(evt.result().to_string().view());
  };
  EXPECT_EQ(query("edit:cut"), "1:2");
  EXPECT_EQ(query("edit:paste"), "1:2");
  EXPECT_EQ(query("edit:copy"), "1:0");
  EXPECT_EQ(query("edit:undo"), "1:2") << "any other command";
  p.take();
  EXPECT_TRUE(p.command("m", "edit:cut"));
  EXPECT_EQ(p.shown(), "42") << "not editable: the cut only copies";
  tool::wstring clip;
  ASSERT_TRUE(html::read_clipboard_text(clip));
  EXPECT_EQ(narrow(clip.view()), "42");
  EXPECT_EQ(p.take(), "");
  p.focus("m");
  p.type(u"7");
  EXPECT_EQ(p.shown(), "42") << "typing is refused";
  EXPECT_FALSE(p.key(46));
}

TEST(MaskedEditInput, CtrlShiftSetsTheDirectionOnlyWhenStyled) {
  masked_page p("<div class=m id=m mask='##'></div><div class=m id=d mask='##' style='direction: ltr'></div>");
  p.focus("m");
  p.key(16, ctrl | shift);
  EXPECT_FALSE(p.el("m")->attributes.has(html::attribute_names::a_dir));
  p.focus("d");
  p.view->on_key(html::KEY_DOWN, 16, ctrl | shift | 8);
  EXPECT_EQ(p.el("d")->attributes.get(html::attribute_names::a_dir), tool::wstring(u"rtl"));
  p.view->on_key(html::KEY_DOWN, 16, ctrl | shift);
  EXPECT_EQ(p.el("d")->attributes.get(html::attribute_names::a_dir), tool::wstring(u"ltr"));
}

TEST(MaskedEditInput, NamedCallsThroughTheView) {
  // The way a containing control hands its caption an array mask and reads it back.
  masked_page p("<div class=m id=m></div>");
  html::element* e = p.el("m");
  tool::value mask = array_of({map_of({{"type", str("integer")}, {"width", tool::value(2)}}), str(":"),
                               map_of({{"type", str("integer")}, {"width", tool::value(2)}})});
  html::script_call_params write(tool::chars("mask"), 1, &mask);
  EXPECT_TRUE(p.view->call_behavior_method(e, write));
  EXPECT_EQ(p.shown(), "  :  ");
  html::script_call_params read(tool::chars("mask"), 0, nullptr);
  EXPECT_TRUE(p.view->call_behavior_method(e, read));
  EXPECT_EQ(read.result.size(), 3u);
  // An array that gives no group keeps the previous mask text; a string mask is no array mask.
  tool::value none = array_of({str("--")});
  html::script_call_params empty(tool::chars("mask"), 1, &none);
  EXPECT_TRUE(p.view->call_behavior_method(e, empty));
  EXPECT_EQ(narrow(p.ctl()->mask_text().view()), "##:##");
  tool::value text = str("@@");
  html::script_call_params as_text(tool::chars("mask"), 1, &text);
  EXPECT_TRUE(p.view->call_behavior_method(e, as_text));
  EXPECT_EQ(p.ctl()->group_count(), 1);
  EXPECT_EQ(p.ctl()->group(0).type, html::behavior::group_letters);
  tool::value yes(true), no(false), two(1);
  html::script_call_params can_paste(tool::chars("paste"), 1, &no);
  EXPECT_TRUE(p.view->call_behavior_method(e, can_paste));
  EXPECT_EQ(can_paste.result, tool::value(false)) << "the clipboard is empty";
  html::script_call_params select(tool::chars("selectGroup"), 1, &two);
  EXPECT_TRUE(p.view->call_behavior_method(e, select));
  EXPECT_EQ(p.ctl()->current(), 1);
  html::script_call_params all(tool::chars("selectAll"), 1, &yes);
  EXPECT_TRUE(p.view->call_behavior_method(e, all));
  EXPECT_EQ(p.ctl()->current(), -1);
  html::script_call_params unknown(tool::chars("selectAll"), 2, &yes);
  EXPECT_FALSE(p.view->call_behavior_method(e, unknown)) << "a wrong argument count";
}

TEST(MaskedEditInput, CaptionIsNotFocusable) {
  masked_page p("<table><caption class=m id=c mask='##'></caption><tr><td>x</td></tr></table>"
                "<div class=m id=m mask='##'></div>");
  EXPECT_FALSE(p.ctl("c")->is_focusable(p.el("c")));
  EXPECT_TRUE(p.ctl()->is_focusable(p.el("m")));
}

}  // namespace
