// Element states on a view: the exclusive pairs of html::element_state::set, setting and clearing
// with the restyle, the exclusive "current" and its event, the focus leaving a disabled subtree and
// the disabled broadcast, popups, the focus bits, detached elements and the behaviours that take
// "current" and "checked" requests over.
#include <gtest/gtest.h>

#include "html/css/element_state.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/view/popup.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;
using html::state_bit;

constexpr uint64_t expanded = html::state_expanded, collapsed = html::state_collapsed;
constexpr uint64_t checked = html::state_checked, unchecked = html::state_unchecked;
constexpr uint64_t current = html::state_current, disabled = html::state_disabled;

TEST(ElementStateSet, ExclusivePairsAndTheSettableMask) {
  struct row {
    uint64_t word, bits, expected;
  };
  const row rows[] = {
      {collapsed, expanded, expanded},
      {expanded, collapsed, collapsed},
      {0, expanded | collapsed, expanded},  // both asked: the first of the pair wins
      {checked, unchecked, unchecked},
      {unchecked, checked, checked},
      {0, checked | unchecked, checked},
      {state_bit(34), state_bit(33), state_bit(33)},
      {state_bit(33), state_bit(34), state_bit(34)},
      {state_bit(57), state_bit(58), state_bit(58)},
      {state_bit(58), state_bit(57), state_bit(57)},
      {0, state_bit(57) | state_bit(58), state_bit(58)},
      {0, state_bit(45) | state_bit(59) | state_bit(60) | state_bit(63), 0},  // derived and unused bits
      {html::state_hover, state_bit(39) | state_bit(56), html::state_hover | state_bit(39) | state_bit(56)},
  };
  for (const row& r : rows)
    EXPECT_EQ(html::element_state::set(r.word, r.bits), r.expected) << std::hex << r.word << " + " << r.bits;
}

struct state_page : shown_page {
  html::element *list, *a, *b, *c;
  state_page() {
    list = add(doc, "list");
    a = add(list, "a");
    b = add(list, "b");
    c = add(b, "c");
    window->updates.clear();
    window->pending_restyle_root = nullptr;
    log().clear();
  }
  size_t queued_code(uint32_t code) const {
    size_t n = 0;
    for (const tool::handle<html::posted_event>& e : window->posted_events) n += e->code_word == code;
    return n;
  }
};

TEST(ElementStates, CheckedAlreadySetDoesNotStopCurrent) {
  state_page p;
  p.a->state = checked;
  EXPECT_TRUE(html::set_state(p.a, p.window, checked | current));
  EXPECT_EQ(p.a->state & (checked | current), checked | current);
  EXPECT_EQ(p.queued_code(29), 1u);
  // All of it set already: nothing more, and still true.
  EXPECT_TRUE(html::set_state(p.a, p.window, checked | current));
  EXPECT_EQ(p.queued_code(29), 1u);
}

TEST(ElementStates, CurrentIsExclusiveAmongSiblingsWithOneEvent) {
  state_page p;
  ASSERT_TRUE(html::set_state(p.a, p.window, current));
  ASSERT_TRUE(html::set_state(p.b, p.window, current));
  EXPECT_FALSE(p.a->state & current);
  EXPECT_TRUE(p.b->state & current);
  EXPECT_EQ(p.queued_code(29), 2u);  // one for each element
  // The same request again before the queue drains posts nothing new.
  p.b->state &= ~current;
  ASSERT_TRUE(html::set_state(p.b, p.window, current));
  EXPECT_EQ(p.queued_code(29), 2u);
}

TEST(ElementStates, ExpandedAndCollapsedComplementEachOtherOnClearing) {
  state_page p;
  struct row {
    uint64_t before, clear, after;
  };
  const row rows[] = {
      {expanded, expanded, collapsed},
      {collapsed, collapsed, expanded},
      {expanded, expanded | collapsed, 0},
      {checked, checked, 0},  // no "unchecked" appears
  };
  for (const row& r : rows) {
    p.a->state = r.before;
    EXPECT_TRUE(html::clear_state(p.a, p.window, r.clear));
    EXPECT_EQ(p.a->state & (expanded | collapsed | checked | unchecked), r.after) << std::hex << r.before;
  }
  // Nothing of the request set: true, nothing changes.
  p.a->state = 0;
  EXPECT_TRUE(html::clear_state(p.a, p.window, expanded));
  EXPECT_EQ(p.a->state & (expanded | collapsed), 0u);
}

TEST(ElementStates, AStateASelectorTestsRestylesTheElementAndRemeasuresTheRestyleRoot) {
  state_page p;
  p.a->state_dependencies = collapsed;  // a selector tests :collapsed; setting expanded affects it
  ASSERT_TRUE(html::set_state(p.a, p.window, expanded));
  // The element's subtree is restyled, not the block around it; that block is re-measured.
  EXPECT_EQ(p.window->pending_restyle_root.ptr(), p.a);
  html::element* root = p.a->block_or_row_container(true);
  if (!root)
    for (root = p.a; root->owner_or_parent();) root = root->owner_or_parent();
  EXPECT_EQ(p.window->queued_kind(root), 3u);
  // A state no selector tests restyles nothing.
  p.window->pending_restyle_root = nullptr;
  p.window->updates.clear();
  ASSERT_TRUE(html::set_state(p.b, p.window, html::state_visited));
  EXPECT_EQ(p.window->pending_restyle_root.ptr(), nullptr);
  EXPECT_TRUE(p.window->updates.is_empty());
}

TEST(ElementStates, DisablingMovesTheFocusOutAndTellsTheSubtree) {
  state_page p;
  p.list->attributes.set(html::attribute_names::a_tabindex, tool::wstring(u"0"));  // takes the focus
  p.window->focus_element = p.c;
  p.window->record_view = false;
  ASSERT_TRUE(html::set_state(p.b, p.window, disabled));
  EXPECT_EQ(p.window->focus_element.ptr(), p.c);  // moves after the current dispatch
  // The repaint styled the elements, which gave them their layout classes: the recording class
  // back for the broadcast.
  p.b->retype(recording_element::instance());
  p.c->retype(recording_element::instance());
  log().clear();
  p.window->do_idle_now();
  EXPECT_EQ(p.window->focus_element.ptr(), p.list);
  EXPECT_EQ(log(), (strings{"b behavior 12", "c behavior 12"}));  // no sinking, no bubbling
  // Enabling again tells them with reason 0.
  uint32_t reason = 9;
  recording::on_offer = [&](html::element*, html::event& evt) { reason = evt.reason(); };
  ASSERT_TRUE(html::clear_state(p.b, p.window, disabled));
  p.b->retype(recording_element::instance());
  p.c->retype(recording_element::instance());
  log().clear();
  p.window->do_idle_now();
  EXPECT_EQ(log(), (strings{"b behavior 12", "c behavior 12"}));
  EXPECT_EQ(reason, 0u);
}

// A window that records closing a popup.
struct popup_window : test_window {
  int closes = 0;
  bool close_for_element(html::element*, bool) override {
    ++closes;
    return true;
  }
};

TEST(ElementStates, PopupBitsFollowThePopupWindow) {
  state_page p;
  tool::handle<popup_window> w(new popup_window());
  p.doc->attach_view(w);
  w->root_element = p.doc.ptr();
  // Clearing "popup" alone closes the popup and changes nothing else (closing clears the bit).
  p.a->state = html::state_popup | checked;
  EXPECT_TRUE(html::clear_state(p.a, w, html::state_popup));
  EXPECT_EQ(w->closes, 1);
  EXPECT_EQ(p.a->state & (html::state_popup | checked | disabled), html::state_popup | checked);
  // "owns-popup" stays while a popup whose root the element owns is shown.
  tool::handle<html::popup> shown(new html::popup());
  shown->set_root(p.c);
  shown->set_anchor(p.b);
  w->child_popups.push(shown);
  p.b->state = html::state_owns_popup;
  EXPECT_TRUE(html::clear_state(p.b, w, html::state_owns_popup));
  EXPECT_TRUE(p.b->state & html::state_owns_popup);
  w->child_popups.clear();
  EXPECT_TRUE(html::clear_state(p.b, w, html::state_owns_popup));
  EXPECT_FALSE(p.b->state & html::state_owns_popup);
}

TEST(ElementStates, FocusBits) {
  state_page p;
  EXPECT_TRUE(html::set_focus_state(p.a, p.window, true));
  EXPECT_EQ(p.a->state & (html::state_focus | html::state_tab_focus), html::state_focus | html::state_tab_focus);
  p.a->state |= html::state_active;
  EXPECT_TRUE(html::clear_focus_state(p.a, p.window));
  EXPECT_EQ(p.a->state & 0x2000Cu, 0u);
  // Detached: setting still sets the bit, clearing leaves the word.
  tool::handle<html::element> loose(new html::element(html::tag::t_div));
  EXPECT_FALSE(html::set_focus_state(loose, p.window, false));
  EXPECT_EQ(loose->state & html::state_focus, html::state_focus);
  EXPECT_FALSE(html::clear_focus_state(loose, p.window));
  EXPECT_EQ(loose->state & html::state_focus, html::state_focus);
}

TEST(ElementStates, ADetachedElementKeepsItsBitsIntoTheDocument) {
  state_page p;
  tool::handle<html::element> loose(new html::element(html::tag::t_div));
  EXPECT_FALSE(html::set_states(loose, checked | expanded, nullptr));
  EXPECT_FALSE(html::set_state(loose, p.window, html::state_visited));  // detached, bits still set
  EXPECT_FALSE(html::reset_states(loose, expanded, nullptr));            // collapsed appears
  p.list->append(loose, p.window);
  EXPECT_EQ(loose->state & (checked | expanded | collapsed | html::state_visited),
            checked | collapsed | html::state_visited);
}

TEST(ElementStates, FocusThroughTheSetterMovesTheFocus) {
  state_page p;
  p.a->attributes.set(html::attribute_names::a_tabindex, tool::wstring(u"0"));  // takes the focus
  EXPECT_TRUE(html::set_states(p.a, html::state_focus | html::state_visited, p.window));
  EXPECT_EQ(p.window->focus_element.ptr(), p.a);
  EXPECT_TRUE(p.a->state & html::state_focus);  // set by the focus change
  EXPECT_TRUE(p.a->state & html::state_visited);
  EXPECT_FALSE(html::set_states(p.a, 0, p.window));
  // An element that cannot take the focus never gets the bit as a plain bit: the focus goes
  // to its nearest focusable ancestor instead.
  html::set_states(p.b, html::state_focus, p.window);
  EXPECT_FALSE(p.b->state & html::state_focus);
  EXPECT_NE(p.window->focus_element.ptr(), p.b);
}

// A behaviour that takes "checked" requests over, noting the element it sits on.
class taking_behavior : public recording_behavior {
 public:
  explicit taking_behavior(bool take) : recording_behavior("taker"), takes(take) {}
  bool takes;
  bool set_element_state(html::view* v, html::element* at, html::element* target, uint64_t* bits) override {
    log().push_back("set " + name_of(at) + " " + name_of(target));
    if (takes) return true;
    return recording_behavior::set_element_state(v, at, target, bits);
  }
  bool clear_element_state(html::view* v, html::element* at, html::element* target, uint64_t* bits) override {
    log().push_back("clear " + name_of(at) + " " + name_of(target));
    *bits |= html::state_visited;  // a behaviour may change the request
    return recording_behavior::clear_element_state(v, at, target, bits);
  }
};

TEST(ElementStates, BehavioursOfTheElementAndItsAncestorsTakeCheckedFirst) {
  state_page p;
  tool::handle<taking_behavior> taker(new taking_behavior(true));
  p.list->insert_behavior(p.window, taker);
  log().clear();
  EXPECT_TRUE(html::set_states(p.c, checked, p.window));
  EXPECT_EQ(log(), (strings{"set list c"}));  // c and b have none; list's takes it
  EXPECT_FALSE(p.c->state & checked);
  // Other bits are not offered.
  log().clear();
  EXPECT_TRUE(html::set_states(p.c, html::state_visited, p.window));
  EXPECT_TRUE(log().empty());
  // A behaviour that runs the base makes the change itself; it may widen the request.
  taker->takes = false;
  p.c->state |= checked;
  log().clear();
  EXPECT_TRUE(html::reset_states(p.c, checked, p.window));
  EXPECT_EQ(log(), (strings{"clear list c"}));
  EXPECT_FALSE(p.c->state & (checked | html::state_visited));
}

}  // namespace
