// Popups registered by hand on the test window: closing a popup after the popups opened from inside
// it, keeping the popups that contain an element, the hover and focus a closing popup leaves
// behind, the press that closes popups, rootless popups dropped by hit testing, and one queued
// request however often all popups are asked to close.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/view/event.h"
#include "html/view/popup.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;

// btn opens menu; item (in menu) opens sub; other opens tip. The popup roots live in the document.
struct popup_page : shown_page {
  html::element *btn, *menu, *item, *sub, *subitem, *other, *tip;
  tool::handle<html::popup> menu_popup, sub_popup, tip_popup;

  popup_page() {
    btn = add(doc, "btn");
    menu = add(doc, "menu");
    item = add(menu, "item");
    sub = add(item, "sub");
    subitem = add(sub, "subitem");
    other = add(doc, "other");
    tip = add(doc, "tip");
    for (html::element* e : {btn, item, other}) e->attributes.set(html::attribute_names::a_tabindex, tool::wstring(u"0"));
    menu_popup = show(menu, btn);
    sub_popup = show(sub, item);
    tip_popup = show(tip, other);
    log().clear();
  }
  tool::handle<html::popup> show(html::element* root, html::element* anchor) {
    tool::handle<html::popup> p(new html::popup());
    p->set_root(root);
    p->set_anchor(anchor);
    root->state |= html::state_popup;
    window->child_popups.push(p);
    return p;
  }
  // The roots of the popups still shown, oldest first.
  strings shown() const {
    strings out;
    for (auto& p : window->child_popups) out.push_back(name_of(p->root()));
    return out;
  }
  // Log entries of an element's own handler with exactly this code word.
  static strings heard(uint32_t word) {
    strings out;
    for (auto& e : log())
      if (e.rfind("view ", 0) != 0 && e.size() > 3 && e.substr(e.rfind(' ') + 1) == hex(word)) out.push_back(e);
    return out;
  }
};

TEST(ViewPopups, ClosingAnAnchorClosesTheSubmenuFirst) {
  popup_page p;
  p.window->close_popups_of(p.btn);
  EXPECT_EQ(p.shown(), (strings{"tip"}));
  // POPUP_DISMISSING (19) reaches the submenu before the menu, each bubbling to the document.
  strings dismissing = popup_page::heard(html::POPUP_DISMISSING);
  ASSERT_FALSE(dismissing.empty());
  EXPECT_EQ(dismissing.front(), "sub behavior 13");
  auto first_menu = std::find(dismissing.begin(), dismissing.end(), "menu behavior 13");
  auto first_sub = std::find(dismissing.begin(), dismissing.end(), "sub behavior 13");
  EXPECT_LT(first_sub, first_menu);
  // The window's closing: the popup state goes and POPUP_DISMISSED goes to each anchor, the
  // submenu's first (as the view's own handler sees their targets).
  EXPECT_FALSE(p.menu->state & html::state_popup);
  EXPECT_FALSE(p.sub->state & html::state_popup);
  strings dismissed;
  for (auto& e : log())
    if (e.rfind("view ", 0) == 0 && e.substr(e.rfind(' ') + 1) == "9") dismissed.push_back(e);
  EXPECT_EQ(dismissed, (strings{"view item 9", "view btn 9"}));
}

TEST(ViewPopups, LookupsAndKeepingThePopupsThatContainAnElement) {
  popup_page p;
  EXPECT_EQ(p.window->popup_anchor_of(p.sub), p.item);
  EXPECT_EQ(p.window->popup_anchor_of(p.item), nullptr);
  EXPECT_EQ(p.window->popup_window_of(p.tip), p.tip_popup.ptr());
  EXPECT_EQ(p.window->popup_element_of(p.item), p.sub);  // the root's owner is its parent
  EXPECT_EQ(p.window->popup_root_for(p.sub), p.item);    // a popup's owner is its anchor
  EXPECT_EQ(p.sub->popup_owner(p.window), p.item);
  // A popup type other than 2 and 1 is no popup for the lookups.
  p.tip_popup->window_type = html::WINDOW_TYPE_TOOL;
  EXPECT_EQ(p.window->popup_anchor_of(p.tip), nullptr);
  p.tip_popup->window_type = 1;
  EXPECT_EQ(p.window->popup_anchor_of(p.tip), p.other);

  // Inside the submenu: both popups that contain the element stay, the others close.
  p.window->close_popups_unless(p.subitem);
  EXPECT_EQ(p.shown(), (strings{"menu", "sub"}));
  // A root being moved stays open; the popups opened from inside a closing one close with it.
  p.show(p.tip, p.other);
  p.tip->state |= html::state_bit(22);
  p.window->close_popups_unless(p.btn);
  EXPECT_EQ(p.shown(), (strings{"tip"}));
}

TEST(ViewPopups, ClosingUnderTheMouseLeavesTheHoverOnTheAnchor) {
  popup_page p;
  p.window->hover_element = p.subitem;
  p.subitem->state |= html::state_hover;
  p.sub->state |= html::state_hover;
  p.window->close_popup(p.sub, false);
  EXPECT_EQ(p.window->hover_element.ptr(), p.item);
  // MOUSE_LEAVE sinks then bubbles over what the popup showed, and stops below the anchor.
  EXPECT_EQ(popup_page::heard(html::MOUSE_LEAVE), (strings{"subitem mouse 1", "sub mouse 1"}));
  strings sinking = popup_page::heard(html::MOUSE_LEAVE | html::SINKING);
  EXPECT_EQ(sinking, (strings{"sub mouse 8001", "subitem mouse 8001"}));
  EXPECT_FALSE(p.subitem->state & html::state_hover);
  EXPECT_EQ(p.shown(), (strings{"menu", "tip"}));
}

TEST(ViewPopups, RestoringTheFocusGoesToTheAnchorAfterTheEvent) {
  popup_page p;
  p.window->close_popup(p.menu, true);
  EXPECT_EQ(p.window->focus_element.ptr(), nullptr);  // not yet: after the current dispatch
  p.window->do_idle_now();
  EXPECT_EQ(p.window->focus_element.ptr(), p.btn);

  // Without restoring, the popup forgets where the focus was to go back to.
  p.tip_popup->set_return_focus(p.other);
  p.window->close_popup(p.tip, false);
  EXPECT_EQ(p.tip_popup->return_focus(), nullptr);
  p.window->do_idle_now();
  EXPECT_EQ(p.window->focus_element.ptr(), p.btn);
  EXPECT_TRUE(p.window->child_popups.is_empty());
}

TEST(ViewPopups, ClosingAPopupNotListedAnswersFalse) {
  popup_page p;
  tool::handle<html::popup> stray(new html::popup());
  EXPECT_FALSE(p.window->close_popup_view(stray));
  EXPECT_EQ(p.shown(), (strings{"menu", "sub", "tip"}));
}

TEST(ViewPopups, TwoPostedCloseAllRequestsQueueOne) {
  popup_page p;
  size_t before = p.window->posted_closures.size();
  p.window->post_close_all_popups();
  p.window->post_close_all_popups();
  EXPECT_EQ(p.window->posted_closures.size(), before + 1);
  EXPECT_EQ(p.shown().size(), 3u);
  p.window->do_idle_now();
  EXPECT_TRUE(p.window->child_popups.is_empty());
  // Once run, the request can be queued again.
  p.show(p.tip, p.other);
  p.window->post_close_all_popups();
  p.window->do_idle_now();
  EXPECT_TRUE(p.window->child_popups.is_empty());
}

TEST(ViewPopups, CloseAllClosesPopupsWithoutAnAnchor) {
  popup_page p;
  p.tip_popup->set_anchor(nullptr);
  EXPECT_TRUE(p.window->close_all_popups());
  EXPECT_TRUE(p.window->child_popups.is_empty());
}

TEST(ViewPopups, RemovingAnAnchorClosesItsPopups) {
  popup_page p;
  tool::handle<html::element> hold(p.menu);
  p.btn->state |= html::state_owns_popup;
  p.btn->detach(false, p.window);
  EXPECT_EQ(p.shown(), (strings{"tip"}));
}

TEST(ViewPopups, HitTestingDropsARootlessPopup) {
  popup_page p;
  tool::handle<html::popup> rootless(new html::popup());
  p.window->child_popups.push(rootless);
  p.window->element_at({5, 5});
  EXPECT_EQ(p.shown(), (strings{"menu", "sub", "tip"}));
}

// A press while popups are open sends CLOSE_POPUPS_INSIDE (185) at once to the popup the element
// pressed lies in, else to the topmost element; without popups nothing is sent.
TEST(ViewPopups, APressSendsCloseToThePopupItLiesIn) {
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  tool::handle<test_window> w(new test_window());
  std::string m =
      "<html><body style='margin:0'><div id=btn style='height:20px'></div>"
      "<div id=menu style='height:50px'><div id=item style='height:20px'></div></div>"
      "<div id=other style='height:50px'></div></body></html>";
  ASSERT_TRUE(w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                           tool::chars("file:///t/press.htm")));
  w->flush_updates_now();
  w->current_document()->layout_at_size(w, {400, 300});
  html::element* btn = w->current_document()->element_by_id(tool::wchars(u"btn"));
  html::element* menu = w->current_document()->element_by_id(tool::wchars(u"menu"));
  struct row {
    gool::geom::point_t<int> at;
    bool popups;
    const char* expected;
  };
  for (const row& r : {row{{5, 30}, true, "view menu"}, row{{5, 90}, true, "view html"},
                       row{{5, 30}, false, nullptr}}) {
    SCOPED_TRACE(r.expected ? r.expected : "none");
    w->child_popups.clear();
    if (r.popups) {
      tool::handle<html::popup> p(new html::popup());
      p->set_root(menu);
      p->set_anchor(btn);
      menu->state |= html::state_popup;
      w->child_popups.push(p);
    }
    log().clear();
    w->on_mouse_raw(html::MOUSE_DOWN, 1, 0, r.at);
    // The view's own handler sees the bubbling pass (a default handler may mark it handled).
    strings sent;
    for (auto& e : log()) {
      uint32_t word = uint32_t(std::stoul(e.substr(e.rfind(' ') + 1), nullptr, 16));
      if (e.rfind("view ", 0) == 0 && (word & 0xFFF) == html::CLOSE_POPUPS_INSIDE && !(word & html::SINKING))
        sent.push_back(e.substr(0, e.rfind(' ')));
    }
    if (r.expected)
      EXPECT_EQ(sent, (strings{r.expected}));
    else
      EXPECT_TRUE(sent.empty());
    w->on_mouse_raw(html::MOUSE_UP, 0, 0, r.at);
  }
  w->child_popups.clear();
}

}  // namespace
