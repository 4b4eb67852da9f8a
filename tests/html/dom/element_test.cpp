// Element queries: names, display and visibility over the used style, the state word for
// selector matching, tab order, language caches and re-typing in place.
#include <gtest/gtest.h>

#include "dom_fixture.h"
#include "html/dom/block.h"
#include "html/dom/state_bits.h"

using namespace dom_test;
using namespace html::attribute_names;

TEST(Element, NamesAndSelectorText) {
  eh plain = make("div");
  EXPECT_TRUE(plain->is_element());
  EXPECT_EQ(plain->node_type(), 1);
  EXPECT_EQ(plain->node_name(), "div");
  EXPECT_EQ(plain->debug_name(), "Element(div)");

  set_attr(plain, a_id, u"a");
  set_attr(plain, a_class, u"x  y");
  EXPECT_EQ(plain->debug_name(), "Element(div#a.x..y)");
  EXPECT_EQ(plain->selector_text(), tool::wstring(u"div#a.x  y"));
  EXPECT_EQ(plain->type_name(), tool::chars("html::element"));
}

TEST(Element, RetypingKeepsAddressAndFields) {
  eh e = make("section");
  set_attr(e, a_id, u"s");
  e->state = html::state_checked;
  html::element* before = e.ptr();
  EXPECT_FALSE(e->is_block());
  e->retype(html::block_vertical_class::instance());
  EXPECT_EQ(e.ptr(), before);
  EXPECT_TRUE(e->is_block());
  EXPECT_EQ(e->type_name(), tool::chars("block_vertical"));
  EXPECT_TRUE(e->is_kind(html::block_class::instance().type_tag(e)));
  EXPECT_EQ(e->layout_kind(), 1);
  EXPECT_EQ(e->state, html::state_checked);
  EXPECT_EQ(e->attributes.get(a_id), tool::wstring(u"s"));
}

TEST(Element, VisibilityFallsBackToThePopupBit) {
  eh e = make("div");
  EXPECT_FALSE(e->is_visible(nullptr));  // unstyled: display not set
  tool::handle<html::style> s = restyle(e);
  s->display = html::display_none;
  EXPECT_FALSE(e->is_visible(nullptr));
  e->state |= html::state_popup;
  EXPECT_TRUE(e->is_visible(nullptr));
  e->state = 0;
  s->display = html::display_block;
  s->visibility = html::visibility_hidden;
  EXPECT_FALSE(e->is_visible(nullptr));
  EXPECT_TRUE(e->is_displayed(nullptr));
  e->state |= html::state_popup;
  EXPECT_TRUE(e->is_visible(nullptr));
  s->visibility = html::int_unset;
  e->state = 0;
  EXPECT_TRUE(e->is_visible(nullptr));
  s->opacity = 0;
  EXPECT_FALSE(e->is_painted(nullptr));
}

TEST(Element, RareFieldsReadEmptyAndAreMadeOnlyByAWrite) {
  shown_document sd;
  html::element* body = add(sd.doc, make("body"));
  html::element* menu = add(body, make("menu"));
  eh popup = make("div");
  EXPECT_EQ(popup->rare().popup_owner_.ptr(), nullptr);
  EXPECT_EQ(popup->popup_owner(nullptr), nullptr);
  popup->detach_from(nullptr);  // unlinking clears the owner without making the block
  EXPECT_EQ(popup->rare_if_any(), nullptr);

  EXPECT_TRUE(popup->set_popup_owner(menu));
  ASSERT_NE(popup->rare_if_any(), nullptr);
  EXPECT_EQ(popup->popup_owner(nullptr), menu);
  add(body, popup);  // attached elsewhere, it still names its owner
  EXPECT_EQ(popup->popup_owner(nullptr), menu);
  popup->detach_from(body);  // as its parent does when it lets go of it
  EXPECT_EQ(popup->rare().popup_owner_.ptr(), nullptr);
  EXPECT_EQ(popup->popup_owner(nullptr), nullptr);
}

TEST(Element, PositionAndFloatQueries) {
  eh e = make("div");
  tool::handle<html::style> s = restyle(e);
  s->position = html::position_popup;
  EXPECT_TRUE(e->is_out_of_flow(nullptr));
  s->position = html::position_relative;
  EXPECT_TRUE(e->is_positioned(nullptr));
  EXPECT_FALSE(e->is_out_of_flow(nullptr));

  s->float_ = tool::value::make_enum(html::float_left);
  EXPECT_EQ(e->float_side(nullptr), 1);
  s->mapping = html::mapping_left_to_right << (3 * html::mapping_layout);
  EXPECT_EQ(e->float_side(nullptr), 2);

  s->position = html::position_absolute;
  s->left = html::length_value::make(4, html::length_value::px);
  s->top = html::length_value::make_keyword(html::length_value::kw_auto);
  EXPECT_FALSE(e->is_anchored_by_insets(nullptr));
  s->top = html::length_value::make(0, html::length_value::px);
  EXPECT_TRUE(e->is_anchored_by_insets(nullptr));
}

TEST(Element, FlexUnitsCountStarLengthsUnderTheBoxSizingRule) {
  eh e = make("div");
  tool::handle<html::style> s = restyle(e);
  s->width = html::length_value::make(2, html::length_value::flex);
  s->padding[0] = html::length_value::make(1, html::length_value::flex);
  s->margin[2] = html::length_value::make(3, html::length_value::flex);
  s->margin[0] = html::length_value::make(-5, html::length_value::flex);  // negative shares count 0
  EXPECT_EQ(e->horizontal_flex_units(nullptr), 6000);
  s->box_sizing = 2;  // paddings inside the size
  EXPECT_EQ(e->horizontal_flex_units(nullptr), 5000);
}

TEST(Element, StateBits) {
  uint64_t st = 0;
  eh empty = make("div");
  empty->state_bits(st, true);
  EXPECT_EQ(st, html::state_empty);

  eh one = make("div");
  add(one, make("span"));
  one->state_bits(st, false);
  EXPECT_EQ(st, html::state_has_child | html::state_has_children);

  tool::handle<html::document> doc(new html::document(tool::chars("file:///d.htm"), html::tag::t_html));
  doc->state_bits(st, false);
  EXPECT_EQ(st, html::state_root | html::state_empty);

  eh tree = make("option");
  add(tree, make("option"));
  tree->state_bits(st, false);
  EXPECT_EQ(st, html::state_has_child | html::state_has_children | html::state_node);

  eh disabled = make("div");
  add(disabled, make("input"));
  disabled->state = html::state_disabled;
  html::element* child = disabled->first_element_child();
  set_attr(child, a_tabindex, u"0");
  child->state_bits(st, true);
  EXPECT_EQ(st & (html::state_disabled | html::state_focusable), html::state_disabled);
  child->state_bits(st, false);  // the chain is only read when full
  EXPECT_EQ(st & (html::state_disabled | html::state_focusable), html::state_focusable);
}

TEST(Element, TabIndexAndFocus) {
  struct row {
    const char16_t* value;
    int expected;
  } rows[] = {{u"x", html::int_unset}, {u"-1", -1}, {u"3", 3}, {u"2px", html::int_unset}, {u"", html::int_unset}};
  for (const row& r : rows) {
    eh e = make("div");
    set_attr(e, a_tabindex, r.value);
    EXPECT_EQ(e->tab_index(), r.expected) << tool::string(tool::wchars(r.value)).c_str();
  }
  eh e = make("div");
  restyle(e)->display = html::display_block;
  set_attr(e, a_tabindex, u"-1");
  EXPECT_FALSE(e->is_focusable(nullptr));
  set_attr(e, a_tabindex, u"0");
  EXPECT_TRUE(e->is_focusable(nullptr));
  e->state |= html::state_not_focusable;
  EXPECT_EQ(e->tab_index(), html::int_unset);
  EXPECT_FALSE(e->is_focusable(nullptr));
  eh plain = make("div");
  tool::handle<html::style> s = restyle(plain);
  s->display = html::display_block;
  s->overflow_y = html::overflow_scroll;
  EXPECT_TRUE(plain->is_focusable(nullptr));  // scrollable boxes take the focus
}

TEST(Element, LanguageIsCachedLowerCasedAndNeverEmpty) {
  eh lone = make("p");
  EXPECT_TRUE(lone->lang().is_empty());
  EXPECT_TRUE(lone->lang_cache.is_empty());

  eh parent = make("div");
  set_attr(parent, a_lang, u"EN-GB");
  html::element* child = add(parent, make("p"));
  EXPECT_EQ(child->lang(), tool::wstring(u"en-gb"));
  EXPECT_EQ(child->lang_cache, tool::wstring(u"en-gb"));
  parent->lang_changed(nullptr);
  EXPECT_TRUE(child->lang_cache.is_empty());

  shown_document sd;
  sd.view->theme = tool::wstring(u"dark");
  html::element* in_doc = add(sd.doc, make("div"));
  EXPECT_EQ(in_doc->theme(), tool::wstring(u"dark"));
}

TEST(Element, InitStateFromAttributesRunsOnce) {
  eh e = make("a");
  set_attr(e, a_href, u"x.htm");
  set_attr(e, a_checked, u"no");
  set_attr(e, a_disabled, u"");
  e->init_state_from_attributes();
  EXPECT_EQ(e->state, html::state_link | html::state_unchecked | html::state_disabled);
  e->attributes.remove(a_href);
  e->init_state_from_attributes();
  EXPECT_TRUE(e->state & html::state_link);

  eh opt = make("option");
  set_attr(opt, a_expanded, u"");
  opt->init_state_from_attributes();
  EXPECT_EQ(opt->state & (html::state_expanded | html::state_collapsed), html::state_expanded);
}

TEST(Element, TextContentAndBr) {
  eh p = make("p");
  p->append(text(u"one"), nullptr);
  html::element* b = add(p, make("b"));
  b->append(text(u"two"), nullptr);
  add(p, make("br"));
  p->append(nh(new html::comment(tool::wchars(u"hidden"))), nullptr);
  EXPECT_EQ(p->text(), tool::wstring(u"onetwo\r\n"));
  EXPECT_EQ(p->inner_text(nullptr), tool::wstring(u"onetwo\r\n"));
}

TEST(Element, SetVariablesStoresChangesAndRelayoutsForLengths) {
  shown_document sd;
  html::element* e = add(sd.doc, make("div"));
  tool::value plain;
  plain.set_item(tool::value(u"accent"), tool::value(int32_t(3)));
  sd.clear_queues();
  EXPECT_TRUE(e->set_variables(sd.view, plain));
  EXPECT_EQ(sd.view->queued_kind(e), html::update_repaint);
  EXPECT_EQ(sd.view->refreshed.size(), 1u);
  EXPECT_FALSE(e->set_variables(sd.view, plain)) << "an equal value changes nothing";
  EXPECT_EQ(sd.view->refreshed.size(), 1u);

  tool::value sized;
  sized.set_item(tool::value(u"gap"), tool::value::make_length(5000, html::length_value::px));
  EXPECT_TRUE(e->set_variables(sd.view, sized));
  EXPECT_EQ(sd.view->queued_kind(e), html::update_remeasure);
  tool::value out;
  html::element* child = add(e, make("span"));
  EXPECT_TRUE(child->css_variable(uint32_t(html::attribute_name_to_id(tool::chars("gap"))), out));
  EXPECT_EQ(out.get_length_thousandths(), 5000);
}
