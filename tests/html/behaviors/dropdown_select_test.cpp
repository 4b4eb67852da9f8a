// The drop-down selects on an offscreen view whose popups are placed at once (manual clock): the
// parts made or kept, the caption and counter, opening and closing by button, keys and script,
// the reopen guard, Escape restoring, changes reported at once while closed and on dismissal
// while open, and the editable caption.
#include <gtest/gtest.h>

#include "html/behaviors/button_makers.h"
#include "html/behaviors/dropdown_select_ctl.h"
#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/select_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/view/behavior_delivery.h"
#include "tests/html/behaviors/editor_page.h"
#include "tests/html/behaviors/popup_view.h"

namespace {

using namespace editor_test;
using html::behavior::dd_select_ctl;
using point = gool::geom::point_t<int>;

constexpr uint32_t vk_tab = 9, vk_enter = 13, vk_escape = 27, vk_down = 40, key_alt = 4;

// Writes the drop-down's events: "value R" (SELECT_VALUE_CHANGED of a drop-down, R the reason),
// "current OPTION" (code 29) and "show" (SHOW_POPUP).
class dropdown_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking() || !evt.target || evt.target->tag_id() != html::tag::t_select) return false;
    if (evt.code() == html::SELECT_VALUE_CHANGED) log.push_back("value " + std::to_string(evt.reason()));
    if (evt.code() == 29) log.push_back("current " + id_of(evt.source()));
    if (evt.code() == html::SHOW_POPUP) log.push_back("show");
    return false;
  }
  strings log;
};

const char* sheet =
    "<style>select { display:block; width:160px; flow:horizontal; behavior:dropdown-select }"
    " select[multiple] { behavior:dropdown-multi-select }"
    " select > caption { behavior:clickable; display:block; width:1*; height:auto }"
    " select[editable] > caption { behavior:edit; white-space:pre; overflow:hidden }"
    " select > popup.list { behavior:select } select[multiple] > popup.list { behavior:select-checkmarks }"
    " select > popup { display:none } select > popup:popup { display:block }"
    " option { display:block; height:20px } select > button { behavior:clickable; display:block; width:14px;"
    " height:20px }</style>";

struct dropdown_log_holder {
  tool::handle<dropdown_log> events{new dropdown_log()};
};

int register_makers() {
  html::behavior::register_select_makers();
  html::behavior::register_button_makers();
  html::behavior::register_edit_makers();
  return 0;
}

struct dropdown_page : dropdown_log_holder, popup_page {
  explicit dropdown_page(const std::string& body)
      : popup_page((register_makers(), std::string(sheet) + body), events, 10000) {
    take();
  }

  dd_select_ctl* dd(const char* id) {
    html::element* e = el(id);
    for (html::ctl* b = e ? e->first_behavior() : nullptr; b; b = b->next.ptr())
      if (auto* c = dynamic_cast<dd_select_ctl*>(b)) return c;
    return nullptr;
  }
  void click(html::element* e) {
    point at = middle(e);
    view->on_mouse(html::MOUSE_MOVE, 0, 0, at);
    view->on_mouse(html::MOUSE_DOWN, 1, 0, at);
    lay();
    view->on_mouse(html::MOUSE_UP, 1, 0, at);
    lay();
  }
  void type(char16_t c) {
    view->on_key(html::KEY_CHAR, c, 0);
    lay();
  }
  strings take() {
    view->do_idle_now();
    lay();
    strings out = events->log;
    events->log.clear();
    return out;
  }
  bool open(const char* id) { return dd(id)->popup_list() && (dd(id)->popup_list()->state & html::state_popup); }
  std::string caption(const char* id) { return narrow(dd(id)->caption()->text().view()); }
  std::string value(const char* id) {
    tool::value v;
    html::get_element_value(view, el(id), v, 0);
    return v.is_undefined() ? "undefined" : narrow(v.to_string().view());
  }
  std::string children(const char* id) {
    std::string out;
    for (html::element* c = el(id)->first_element_child(); c; c = c->next_element_sibling()) {
      out += out.empty() ? "" : " ";
      out += c->node_name().c_str();
      tool::wstring cls = c->attributes.get(html::attribute_names::a_class);
      if (!cls.is_empty()) out += "." + narrow(cls.view());
      if (c->state & html::state_synthetic) out += "*";
    }
    return out;
  }
};

const char* fruit =
    "<select id=s><option id=a value=1>Apple</option><option id=b value=2 selected>Banana</option>"
    "<option id=c value=3>Cherry</option></select><div id=out tabindex=0>out</div>";

TEST(DropdownSelect, PartsAreMadeForPlainOptionsAndCompleteMarkupIsKept) {
  struct row {
    const char* markup;
    const char* children;  // tags, classes and * for a made part
    const char* caption;
  } rows[] = {
      {"<select id=s><option>One</option><option selected>Two</option></select>", "popup.list* caption* button*",
       "Two"},
      // Nothing checked: without a placeholder the first option shows, with one the placeholder.
      {"<select id=s><option>One</option><option>Two</option></select>", "popup.list* caption* button*", "One"},
      {"<select id=s novalue='Pick one'><option>One</option></select>", "popup.list* caption* button*", "Pick one"},
      {"<select id=s placeholder='Any'><option>One</option></select>", "popup.list* caption* button*", "Any"},
      {"<select id=s multiple><option>One</option></select>", "popup.list* span.count* caption* button*", " "},
      {"<select id=s><caption>kept</caption><button role=dropdown></button><popup class=list><option>One</option>"
       "</popup></select>",
       "caption button popup.list", "kept"},
  };
  for (const row& r : rows) {
    dropdown_page p(r.markup);
    ASSERT_NE(p.dd("s"), nullptr) << r.markup;
    EXPECT_EQ(p.children("s"), r.children) << r.markup;
    EXPECT_EQ(p.caption("s"), r.caption) << r.markup;
  }
}

TEST(DropdownSelect, CaptionCopiesTheOptionWithoutItsNameAndId) {
  dropdown_page p("<select id=s><option id=o name=n class=big selected><b id=inner name=m>Bold</b></option></select>");
  html::element* caption = p.dd("s")->caption();
  EXPECT_TRUE(caption->attributes.has_class(u"big"));
  EXPECT_FALSE(caption->attributes.has(html::attribute_names::a_id));
  EXPECT_FALSE(caption->attributes.has(html::attribute_names::a_name));
  html::element* b = caption->first_element_child();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(narrow(b->text().view()), "Bold");
  EXPECT_FALSE(b->attributes.has(html::attribute_names::a_id));
  EXPECT_FALSE(b->attributes.has(html::attribute_names::a_name));
  EXPECT_EQ(p.el("inner")->parent(), p.el("o"));  // the id still names the option's own child
}

TEST(DropdownSelect, ButtonOpensAndTheDismissingPressDoesNotReopen) {
  dropdown_page p(fruit);
  html::element* s = p.el("s");
  p.click(p.dd("s")->button());
  EXPECT_TRUE(p.open("s"));
  EXPECT_TRUE(s->state & html::state_expanded);
  EXPECT_EQ(p.view->focus_element.ptr(), p.dd("s")->popup_list());
  EXPECT_EQ(p.take(), (strings{"show"}));
  // The press on the button closes the popup first; its BUTTON_PRESS then falls in the guard.
  p.click(p.dd("s")->button());
  EXPECT_FALSE(p.open("s"));
  EXPECT_TRUE(s->state & html::state_collapsed);
  EXPECT_EQ(p.take(), (strings{"show"}));
  EXPECT_FALSE(p.open("s"));
  p.view->advance(dd_select_ctl::reopen_guard_ms + 1);
  p.click(p.dd("s")->button());
  p.take();
  EXPECT_TRUE(p.open("s"));
}

TEST(DropdownSelect, KeysWhileOpenChangeOnDismissalAndEscapeRestores) {
  dropdown_page p(fruit);
  p.view->set_focus_element(p.el("s"), 0);
  p.key(vk_down, key_alt);
  ASSERT_TRUE(p.open("s"));
  p.take();
  // Navigating the open list shows each option at once but reports nothing until dismissal.
  p.key(vk_down);
  EXPECT_EQ(p.caption("s"), "Cherry");
  EXPECT_EQ(p.take(), (strings{"current c"}));
  p.key(vk_escape);
  EXPECT_FALSE(p.open("s"));
  EXPECT_EQ(p.caption("s"), "Banana");
  EXPECT_EQ(p.value("s"), "2");
  EXPECT_TRUE(p.el("b")->state & html::state_checked);
  EXPECT_FALSE(p.el("c")->state & html::state_checked);
  EXPECT_EQ(p.take(), strings{});
  EXPECT_EQ(p.view->focus_element.ptr(), p.el("s"));
  // Enter keeps the choice: one change, with the dismissal's reason.
  p.key(vk_down, key_alt);
  p.key(vk_down);
  p.key(vk_enter);
  EXPECT_FALSE(p.open("s"));
  EXPECT_EQ(p.value("s"), "3");
  EXPECT_EQ(p.take(), (strings{"current c", "value 0"}));
  // An option clicked in the open list is chosen on release and closes the popup.
  p.key(vk_down, key_alt);
  p.click(p.el("a"));
  EXPECT_FALSE(p.open("s"));
  EXPECT_EQ(p.value("s"), "1");
  EXPECT_EQ(p.take(), (strings{"current a", "value 0"}));
  // Tab closes the list and moves the focus on from the drop-down; a press outside closes too.
  p.key(vk_down, key_alt);
  ASSERT_TRUE(p.open("s"));
  p.key(vk_tab);
  EXPECT_FALSE(p.open("s"));
  EXPECT_EQ(p.view->focus_element.ptr(), p.el("out"));
  p.view->set_focus_element(p.el("s"), 0);
  p.key(vk_down, key_alt);
  ASSERT_TRUE(p.open("s"));
  p.click(p.el("out"));
  EXPECT_FALSE(p.open("s"));
  EXPECT_TRUE(p.el("s")->state & html::state_collapsed);
  EXPECT_EQ(p.take(), strings{});
}

TEST(DropdownSelect, KeysWhileClosedChangeAtOnce) {
  dropdown_page p(fruit);
  p.view->set_focus_element(p.el("s"), 0);
  p.key(vk_down);
  EXPECT_FALSE(p.open("s"));
  EXPECT_EQ(p.caption("s"), "Cherry");
  EXPECT_EQ(p.take(), (strings{"value 1", "current c"}));
  p.key(vk_down);  // the last option: nothing further
  EXPECT_EQ(p.take(), strings{});
  p.type(u'a');  // type-ahead through the closed list
  EXPECT_EQ(p.caption("s"), "Apple");
  EXPECT_EQ(p.take(), (strings{"value 1", "current a"}));
  // The wheel over the focused drop-down steps like Down and Up.
  p.view->on_mouse(html::MOUSE_WHEEL, uint32_t(uint16_t(int16_t(-16))), 0, p.middle(p.el("s")));
  p.lay();
  EXPECT_EQ(p.caption("s"), "Banana");
}

TEST(DropdownSelect, ShowPopupToggledByScript) {
  dropdown_page p(fruit);
  html::element* s = p.el("s");
  tool::value result;
  tool::value zero(0), yes(true);
  dd_select_ctl* c = p.dd("s");
  ASSERT_TRUE(c->on_script_call(p.view, s, tool::chars("showPopup"), 0, nullptr, result));
  EXPECT_TRUE(p.open("s"));
  ASSERT_TRUE(c->on_script_call(p.view, s, tool::chars("showPopup"), 1, &yes, result));
  EXPECT_FALSE(p.open("s"));  // a true argument toggles
  c->on_script_call(p.view, s, tool::chars("showPopup"), 0, nullptr, result);
  ASSERT_TRUE(c->on_script_call(p.view, s, tool::chars("showPopup"), 1, &zero, result));
  EXPECT_FALSE(p.open("s"));
  c->on_script_call(p.view, s, tool::chars("showPopup"), 1, &zero, result);
  EXPECT_FALSE(p.open("s"));  // false never opens
  tool::value two[2] = {yes, yes};
  EXPECT_FALSE(c->on_script_call(p.view, s, tool::chars("showPopup"), 2, two, result));
  EXPECT_FALSE(c->on_script_call(p.view, s, tool::chars("other"), 0, nullptr, result));
}

TEST(DropdownMultiSelect, CounterShowsTheFurtherCheckedOptions) {
  dropdown_page p("<select id=m multiple><option value=a>Alpha</option><option value=b>Beta</option>"
                  "<option value=c>Gamma</option></select>");
  auto* c = dynamic_cast<html::behavior::dd_multi_select_ctl*>(p.dd("m"));
  ASSERT_NE(c, nullptr);
  html::element* m = p.el("m");
  struct row {
    tool::value value;
    const char* caption;
    const char* counter;
    const char* read;
  } rows[] = {
      {tool::value(), " ", " ", "undefined"},
      {tool::value(u"b"), "Beta", " ", "[\"b\"]"},
  };
  for (const row& r : rows) {
    html::set_element_value(p.view, m, r.value, 0);
    EXPECT_EQ(p.caption("m"), r.caption);
    EXPECT_EQ(narrow(c->counter()->text().view()), r.counter);
    EXPECT_EQ(p.value("m"), r.read);
  }
  // Checked by clicks in the open list: each release confirms and closes.
  for (const char* text : {"Alpha", "Gamma"}) {
    c->open_popup(p.view, m);
    html::element* option = nullptr;
    for (html::element* o = c->popup_list()->first_element_child(); o; o = o->next_element_sibling())
      if (narrow(o->text().view()) == text) option = o;
    ASSERT_NE(option, nullptr);
    p.click(option);
    p.view->advance(dd_select_ctl::reopen_guard_ms + 1);
  }
  EXPECT_EQ(p.caption("m"), "Alpha");
  EXPECT_EQ(narrow(c->counter()->text().view()), "+2");
  EXPECT_EQ(p.value("m"), "[\"a\",\"b\",\"c\"]");
}

TEST(DropdownSelect, EditableCaptionSelectsByTypedText) {
  dropdown_page p("<select id=e editable><option value=Red>Red</option><option value=Green>Green</option></select>");
  dd_select_ctl* c = p.dd("e");
  ASSERT_TRUE(c->caption_editable());
  EXPECT_FALSE(c->is_focusable(p.el("e")));
  html::element* caption = c->caption();
  p.view->set_focus_element(caption, 0);
  EXPECT_EQ(p.value("e"), "");  // nothing checked: an editable caption starts empty
  for (char16_t ch : std::u16string_view(u"Green")) p.type(ch);
  html::element* green = c->popup_list()->first_element_child()->next_element_sibling();
  EXPECT_TRUE(green->state & html::state_checked);
  EXPECT_EQ(p.value("e"), "Green");
  p.type(u'x');
  EXPECT_FALSE(green->state & html::state_checked);
  EXPECT_EQ(p.value("e"), "Greenx");
}

}  // namespace

namespace {

using namespace editor_test;

TEST(DropdownSelect, AutoWidthFollowsTheWidestOption) {
  dropdown_page p(
      "<style>#short, #long { width: auto; display: inline-block }</style>"
      "<select id=short><option>ab</option></select><br>"
      "<select id=long><option>ab</option><option>abcdefghijklmnopqrstuvwxyz</option></select>");
  int32_t narrow_width = 0, wide_width = 0;
  ASSERT_TRUE(p.dd("short")->get_intrinsic_width(p.view, p.el("short"), narrow_width));
  ASSERT_TRUE(p.dd("long")->get_intrinsic_width(p.view, p.el("long"), wide_width));
  // The list's widest option, not the shown one, sets the width; the button always has room.
  EXPECT_GT(wide_width, narrow_width + 100);
  EXPECT_GE(narrow_width, p.dd("short")->button()->border_box(p.view, 0).width());
  EXPECT_GE(p.el("long")->border_box(p.view, 0).width(), wide_width);
}

TEST(DropdownSelect, AnOptionAppendedToTheDropDownJoinsItsList) {
  dropdown_page p(fruit);
  html::element* s = p.el("s");
  tool::handle<html::element> added(new html::element(uint32_t(html::tag::t_option)));
  added->set_attribute(html::attribute_names::a_value, tool::wstring(u"4"));
  added->set_text(tool::wchars(u"Date"), nullptr);
  s->append(added, p.view);
  p.view->notify_content_changed(s, 1);  // the content change the drop-down hears
  p.lay();
  p.take();
  EXPECT_EQ(added->parent(), p.dd("s")->popup_list());
  EXPECT_EQ(p.children("s"), "popup.list* caption* button*");
  EXPECT_EQ(p.caption("s"), "Banana");
  html::set_element_value(p.view, s, tool::value(4), 0);
  EXPECT_EQ(p.caption("s"), "Date");
}

}  // namespace
