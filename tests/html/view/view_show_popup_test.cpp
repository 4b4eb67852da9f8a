// Showing and placing popups on the test window, whose popups call their placement closure at
// once: the rectangle and the "hpos"/"vpos" written, the popup events of the first placement only,
// unrelated popups closed, a shown popup placed again, and a refused window that leaves no popup
// state behind.
#include <gtest/gtest.h>

#include <string>

#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/popup.h"
#include "tests/html/view/test_window.h"

namespace {

using rect = gool::geom::rect_t<int>;
using view_test::strings;

const char* page =
    "<html><body style='margin:0'>"
    "<div id=anchor style='margin-left:100px; width:100px; height:30px'></div>"
    "<div id=second style='width:100px; height:30px'></div>"
    "<div id=menu style='width:80px; height:50px'><div id=item style='height:10px'></div></div>"
    "<div id=tip style='width:40px; height:20px'></div>"
    "</body></html>";

struct popup_page {
  tool::handle<view_test::test_window> window{new view_test::test_window()};
  html::element *anchor, *second, *menu, *item, *tip;

  popup_page() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    std::string m = page;
    EXPECT_TRUE(window->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                  tool::chars("file:///t/popup.htm")));
    window->flush_updates_now();
    window->current_document()->layout_at_size(window, {400, 300});
    window->origin = {1000, 500};
    window->work_area = {0, 0, 1919, 1039};
    window->record_view = false;
    anchor = el("anchor");
    second = el("second");
    menu = el("menu");
    item = el("item");
    tip = el("tip");
    for (html::element* e : {menu, tip}) e->insert_behavior(window, new view_test::recording_behavior("rec"));
    view_test::log().clear();
  }
  html::element* el(const char* id) {
    tool::wstring w;
    for (const char* c = id; *c; ++c) w += char16_t(*c);
    return window->current_document()->element_by_id(w.view());
  }
  // The popup events the recording behaviours heard, and those queued.
  static strings heard() {
    strings out;
    for (const std::string& e : view_test::log())
      if (e.find(" 7") == e.size() - 2 || e.find(" 8") == e.size() - 2 || e.find(" 9") == e.size() - 2) out.push_back(e);
    return out;
  }
  int queued(uint32_t code, html::element* target) {
    int n = 0;
    for (auto& e : window->posted_events) n += (e->code_word & 0xFFF) == code && e->target == target;
    return n;
  }
  std::string attr(html::element* e, const char* name) {
    tool::wstring v = e->attributes.get(html::attribute_name_to_id(tool::chars(name)));
    return std::string(tool::string(v.view()).c_str());
  }
};

TEST(ViewShowPopup, FirstShowPlacesAnnouncesAndMarks) {
  popup_page p;
  ASSERT_TRUE(p.window->show_popup(p.menu, p.anchor, 2, 2, {0, 0}, 1));
  // Below the anchor's border box (view (100, 0)-(199, 29)) moved to the screen origin.
  ASSERT_EQ(p.window->popup_rects.size(), 1u);
  EXPECT_EQ(p.window->popup_rects[0], (rect{1100, 529, 1179, 578}));
  EXPECT_EQ(p.attr(p.menu, "hpos"), "at-left");
  EXPECT_EQ(p.attr(p.menu, "vpos"), "at-bottom");
  EXPECT_TRUE(p.menu->state & html::state_popup);
  EXPECT_TRUE(p.anchor->state & html::state_owns_popup);
  EXPECT_EQ(p.menu->position(), (gool::geom::point_t<int>{100, 29}));
  // POPUP_REQUEST sent at once, POPUP_READY queued, each once.
  EXPECT_EQ(p.heard(), (strings{"rec menu 7"}));
  EXPECT_EQ(p.queued(html::POPUP_READY, p.menu), 1);
  ASSERT_EQ(p.window->child_popups.size(), 1u);
  EXPECT_EQ(p.window->child_popups[0]->popup_kind, 1);
  EXPECT_EQ(p.window->child_popups[0]->root(), p.menu);

  // Shown again: placed again only, no window, no events.
  view_test::log().clear();
  p.window->window_calls.clear();
  ASSERT_TRUE(p.window->show_popup(p.menu, p.anchor, 2, 8, {0, 0}, 1));
  EXPECT_EQ(p.window->popup_rects.size(), 1u);
  EXPECT_EQ(p.attr(p.menu, "vpos"), "at-top");
  EXPECT_EQ(p.heard(), strings{});
  EXPECT_EQ(p.queued(html::POPUP_READY, p.menu), 1);
  bool repositioned = false;
  for (auto& c : p.window->window_calls) repositioned |= c == "reposition_child_windows";
  EXPECT_TRUE(repositioned);
}

TEST(ViewShowPopup, AnchorInsideThePopupIsRefused) {
  popup_page p;
  EXPECT_FALSE(p.window->show_popup(p.menu, p.item, 2, 2, {0, 0}, 1));
  EXPECT_FALSE(p.window->show_popup(p.menu, p.menu, 2, 2, {0, 0}, 1));
  EXPECT_FALSE(p.menu->state & html::state_popup);
  EXPECT_TRUE(p.window->popup_rects.empty());
}

TEST(ViewShowPopup, RefusedWindowLeavesNoPopupState) {
  popup_page p;
  constexpr uint64_t editable = html::state_content_editable;
  p.menu->state |= editable;
  p.window->refuse_popups = true;
  EXPECT_FALSE(p.window->show_popup(p.menu, p.anchor, 2, 2, {0, 0}, 1));
  EXPECT_FALSE(p.menu->state & html::state_popup);
  EXPECT_TRUE(p.menu->state & editable);
  EXPECT_FALSE(p.menu->state & (uint64_t(1) << 57));
  EXPECT_FALSE(p.anchor->state & html::state_owns_popup);
  EXPECT_TRUE(p.window->child_popups.is_empty());
  // The next show makes its window.
  p.window->refuse_popups = false;
  EXPECT_TRUE(p.window->show_popup(p.menu, p.anchor, 2, 2, {0, 0}, 1));
  EXPECT_EQ(p.window->popup_rects.size(), 1u);
  EXPECT_TRUE(p.menu->state & html::state_popup);
  EXPECT_FALSE(p.menu->state & editable);
}

TEST(ViewShowPopup, UnrelatedPopupsCloseExceptForModeOne) {
  popup_page p;
  ASSERT_TRUE(p.window->show_popup(p.menu, p.anchor, 2, 2, {0, 0}, 1));
  // A popup for another anchor closes the menu.
  ASSERT_TRUE(p.window->show_popup(p.tip, p.second, 2, 2, {0, 0}, 1));
  ASSERT_EQ(p.window->child_popups.size(), 1u);
  EXPECT_EQ(p.window->child_popups[0]->root(), p.tip);
  EXPECT_FALSE(p.menu->state & html::state_popup);
  // Mode 1 keeps the others and does not mark its anchor.
  ASSERT_TRUE(p.window->show_popup(p.menu, p.anchor, 1, 2, {0, 0}, 1));
  ASSERT_EQ(p.window->child_popups.size(), 2u);
  EXPECT_EQ(p.window->child_popups[1]->window_type, 1);
  EXPECT_TRUE(p.second->state & html::state_owns_popup);

  popup_page q;
  ASSERT_TRUE(q.window->show_popup(q.tip, q.second, 1, 2, {0, 0}, 1));
  EXPECT_FALSE(q.second->state & html::state_owns_popup);
  EXPECT_TRUE(q.tip->state & html::state_popup);
}

TEST(ViewShowPopup, PointPlacementAndNoAnchor) {
  popup_page p;
  // Word 7 with popup point 15: the popup's top-left at the view's client point (10, 20).
  ASSERT_TRUE(p.window->show_popup(p.tip, nullptr, 2, 7 | 15u << 16, {10, 20}, 1));
  ASSERT_EQ(p.window->popup_rects.size(), 1u);
  EXPECT_EQ(p.window->popup_rects[0], (rect{1010, 520, 1049, 539}));
  EXPECT_EQ(p.attr(p.tip, "hpos"), "");
  // Without an anchor the popup is the events' source.
  EXPECT_EQ(p.heard(), (strings{"rec tip 7"}));
}

TEST(ViewShowPopup, ClosingAnOutOfTreePopupTakesItOffItsDocumentsList) {
  popup_page p;
  html::document* d = p.window->current_document();
  tool::handle<html::element> tip(new html::element(html::tag::t_div));
  tip->set_parent(d);
  d->add_popup(p.window, tip);
  ASSERT_TRUE(p.window->show_popup(tip, p.anchor, 2, 2, {0, 0}, 1));
  ASSERT_EQ(p.window->child_popups.size(), 1u);
  tool::handle<html::popup> w(p.window->child_popups[0]);
  EXPECT_TRUE(p.window->close_popup_view(w));
  EXPECT_TRUE(d->popups.is_empty());
  EXPECT_EQ(tip->parent(), nullptr);
  EXPECT_FALSE(tip->state & html::state_popup);

  // An element shown from the tree stays where it is.
  ASSERT_TRUE(p.window->show_popup(p.menu, p.anchor, 2, 2, {0, 0}, 1));
  html::element* parent = p.menu->parent();
  EXPECT_TRUE(p.window->close_popup_view(p.window->child_popups[0]));
  EXPECT_EQ(p.menu->parent(), parent);
}

TEST(ViewShowPopup, ATooltipLiesOverItsAnchorsTextAndTheShadowWidensTheWindow) {
  popup_page p;
  // Content 40 × 20 inside 1px borders and 2px paddings; a shadow blurred 5px all round.
  p.tip->attributes.set(html::attribute_name_to_id(tool::chars("style")),
                        tool::wstring(u"width:40px; height:20px; padding:2px; border:1px solid red; "
                                      u"box-shadow:0 0 5px black"));
  p.tip->attributes.set(html::attribute_name_to_id(tool::chars("role")), tool::wstring(u"overflow-tooltip"));
  p.window->flush_updates_now();
  // The anchor's content box (view (100, 0)-(199, 29)) grown by the tip's 3px of border and
  // padding, at the screen origin (1000, 500): the tip's border box starts at (1097, 497).
  ASSERT_TRUE(p.window->show_popup(p.tip, p.anchor, 2, 7, {0, 0}, 1));
  ASSERT_EQ(p.window->popup_rects.size(), 1u);
  EXPECT_EQ(p.window->popup_rects[0], (rect{1097 - 5, 497 - 5, 1142 + 5, 522 + 5}));
  EXPECT_EQ(p.tip->position(), (gool::geom::point_t<int>{97, -3}));
}

TEST(ViewShowPopup, ClosingSendsTheAnchorMouseLeaveOnlyWhenThePointerIsElsewhere) {
  struct row {
    gool::geom::point_t<int> mouse;
    bool leaves;
  };
  for (const row& r : {row{{150, 10}, false}, row{{350, 250}, true}}) {
    popup_page p;
    p.anchor->insert_behavior(p.window, new view_test::recording_behavior("anc"));
    ASSERT_TRUE(p.window->show_popup(p.menu, p.anchor, 2, 2, {0, 0}, 1));
    p.anchor->state |= html::state_hover;
    p.window->last_mouse_point = r.mouse;
    view_test::log().clear();
    ASSERT_TRUE(p.window->close_popup_view(p.window->child_popups[0]));
    strings leaves;
    for (const std::string& e : view_test::log())
      if (e == "anc anchor " + view_test::hex(html::MOUSE_LEAVE) ||
          e == "anc anchor " + view_test::hex(html::MOUSE_LEAVE | html::SINKING))
        leaves.push_back(e);
    EXPECT_EQ(leaves.size(), r.leaves ? 2u : 0u) << r.mouse.x;
    EXPECT_FALSE(p.anchor->state & html::state_owns_popup) << r.mouse.x;
  }
}

TEST(ViewShowPopup, ShowingAShownPopupAgainClosesNoOtherPopup) {
  popup_page p;
  ASSERT_TRUE(p.window->show_popup(p.menu, p.anchor, 2, 2, {0, 0}, 1));
  ASSERT_TRUE(p.window->show_popup(p.tip, p.anchor, 1, 8, {0, 0}, 1));  // mode 1 closes nothing
  ASSERT_EQ(p.window->child_popups.size(), 2u);
  // Placed again for another anchor: the menu stays open.
  ASSERT_TRUE(p.window->show_popup(p.tip, p.second, 2, 2, {0, 0}, 1));
  EXPECT_EQ(p.window->child_popups.size(), 2u);
  EXPECT_TRUE(p.menu->state & html::state_popup);
}

}  // namespace
