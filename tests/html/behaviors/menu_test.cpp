// Menus on an offscreen view whose popups are placed at once: which elements are items, keyboard
// steps that skip disabled items and wrap, the open and close delays of sub-menus under the manual
// clock, a leaf click posting one MENU_ITEM_CLICK and closing the whole chain (also when a handler
// lets the popups' elements go while the chain closes), the popup menu's second press and
// placements, the popup selector's caption and value, and the menu bar's keys.
#include <gtest/gtest.h>

#include "html/behaviors/menu_ctl.h"
#include "html/behaviors/menu_items.h"
#include "html/behaviors/popup_menu_ctl.h"
#include "html/behaviors/popup_selector_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/view/method_params.h"
#include "html/view/popup_placement.h"
#include "tests/html/behaviors/editor_page.h"
#include "tests/html/behaviors/popup_view.h"

namespace {

using namespace editor_test;
using point = gool::geom::point_t<int>;

// Writes the menu events it hears as "NAME source target reason".
class menu_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking()) return false;
    const char* name = nullptr;
    switch (evt.code()) {
      case html::MENU_ITEM_ACTIVE: name = "active"; break;
      case html::MENU_ITEM_CLICK: name = "click"; break;
      case html::BUTTON_STATE_CHANGED: name = "changed"; break;
      default: return false;
    }
    log.push_back(std::string(name) + " " + id_of(evt.source()) + " " + id_of(evt.target.ptr()) + " " +
                  std::to_string(evt.reason()));
    return false;
  }
  strings log;
};

const char* sheet =
    "<style>menu { display:block; margin:0; padding:0; width:100px } li { display:block; height:20px }"
    " li > menu { display:none } menu:popup { display:block }"
    " #bar { width:300px } #bar > li { display:inline-block; width:60px }</style>";

// The menu log is made before the page, which attaches it.
struct menu_log_holder {
  tool::handle<menu_log> events{new menu_log()};
};

struct menu_page : menu_log_holder, popup_page {
  explicit menu_page(const std::string& body)
      : popup_page((html::behavior::register_menu_makers(), std::string(sheet) + body), events, 1000) {}

  html::ctl* behavior(const char* id, const char* name) { return el(id)->find_behavior(tool::chars(name)); }
  point middle(const char* id) { return popup_page::middle(el(id)); }
  void mouse(uint32_t code, const char* id, uint32_t buttons = 0) {
    view->on_mouse(code, buttons, 0, middle(id));
    lay();
  }
  void click(const char* id) {
    mouse(html::MOUSE_MOVE, id);
    mouse(html::MOUSE_DOWN, id, 1);
    mouse(html::MOUSE_UP, id, 1);
  }
  // Runs the queues, then answers the events heard and forgets them.
  strings take() {
    view->do_idle_now();
    lay();
    strings out = events->log;
    events->log.clear();
    return out;
  }
  void advance(uint32_t ms) {
    view->advance(ms);
    lay();
  }
  bool shown(const char* id) { return (el(id)->state & html::state_popup) != 0; }
  bool current(const char* id) { return (el(id)->state & html::state_current) != 0; }
  // The ids of the menu's items with :current.
  std::string currents(const char* id) {
    std::string out;
    html::menu::find_item(view, el(id), [&](html::element* e) {
      if (e->state & html::state_current) out += (out.empty() ? "" : " ") + id_of(e);
      return false;
    });
    return out;
  }
};

const char* file_menu =
    "<div id=owner tabindex=0 style='behavior:popup-menu; width:80px; height:20px'>File"
    "<menu id=m style='behavior:menu'>"
    "<li id=a>A</li><li id=b disabled>B</li><li id=c>C<menu id=sub style='behavior:menu'>"
    "<li id=c1>C1</li><li id=c2>C2</li></menu></li><li id=d>D</li></menu></div>";

TEST(MenuItems, ItemsAndWalksLeaveNestedMenusAndDisabledItemsOut) {
  menu_page p(
      "<menu id=m><li id=i1>1</li><div id=r role=menu-item>r</div><option id=o>o</option><li id=off disabled>x</li>"
      "<li id=i2>2<menu id=n><li id=deep>d</li></menu></li><div id=plain>p<option id=o2>o2</option></div></menu>");
  struct row {
    const char* id;
    bool item;
  };
  for (row r : {row{"i1", true}, {"r", true}, {"o", true}, {"off", false}, {"deep", true}, {"plain", false},
                row{"o2", false}})
    EXPECT_EQ(html::menu::is_item(p.el(r.id)), r.item) << r.id;
  html::view* v = p.view;
  html::element* m = p.el("m");
  std::string walk;
  html::menu::find_item(v, m, [&](html::element* e) {
    walk += id_of(e) + " ";
    return false;
  });
  EXPECT_EQ(walk, "i1 r o i2 ");
  EXPECT_EQ(html::menu::sub_menu_of(p.el("i2")), p.el("n"));
  EXPECT_EQ(html::menu::owning_item(v, m, p.el("deep")), p.el("i2"));
  EXPECT_EQ(id_of(html::menu::next_item(v, m, p.el("i2"), true)), "i1");
  EXPECT_EQ(id_of(html::menu::next_item(v, m, p.el("i1"), false)), "i2");
  EXPECT_EQ(id_of(html::menu::next_item(v, m, nullptr, false)), "i2");
  html::menu::prepare_items(v, m);
  EXPECT_TRUE(p.el("i2")->attributes.has(html::attribute_names::a_popup));
  EXPECT_FALSE(p.el("i1")->attributes.has(html::attribute_names::a_popup));
}

TEST(Menu, KeysSkipDisabledItemsWrapAndEnterClicksByKeyboard) {
  menu_page p(file_menu);
  p.view->set_focus_element(p.el("owner"), 0);
  p.key(40);  // Down shows the popup with its first item current
  ASSERT_TRUE(p.shown("m"));
  EXPECT_EQ(p.currents("m"), "a");
  p.key(40);
  EXPECT_EQ(p.currents("m"), "c");  // b is disabled
  EXPECT_FALSE(p.shown("sub"));
  p.key(40);
  p.key(40);
  EXPECT_EQ(p.currents("m"), "a");  // wrapped past d
  p.key(38);
  EXPECT_EQ(p.currents("m"), "d");  // and back
  p.take();
  p.key(13);
  EXPECT_EQ(p.take(), (strings{"click owner d 1"}));
  EXPECT_FALSE(p.shown("m"));
  EXPECT_TRUE(p.view->child_popups.is_empty());
  // A disabled item cannot be clicked.
  auto* menu = dynamic_cast<html::behavior::menu_ctl*>(p.behavior("m", "menu"));
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->click_item(p.view, p.el("m"), p.el("b"), true));
  // Right opens the current item's sub-menu with its first item current; Left closes it.
  p.key(40);
  p.key(40);
  p.key(39);
  ASSERT_TRUE(p.shown("sub"));
  EXPECT_EQ(p.currents("sub"), "c1");
  p.key(37);
  EXPECT_FALSE(p.shown("sub"));
  EXPECT_TRUE(p.shown("m"));
  // Modifiers other than the extended-key bit leave the keys alone.
  p.key(40, 2);
  EXPECT_EQ(p.currents("m"), "c");
  p.key(27);
  EXPECT_FALSE(p.shown("m"));
}

TEST(Menu, SubMenuOpensAfterRestingAndStaysOpenWhileTheMouseComesBack) {
  menu_page p(file_menu);
  p.click("owner");
  ASSERT_TRUE(p.shown("m"));
  p.take();
  p.mouse(html::MOUSE_MOVE, "c");
  EXPECT_EQ(p.take(), (strings{"active m c 0"}));
  EXPECT_FALSE(p.shown("sub"));
  p.advance(49);
  EXPECT_FALSE(p.shown("sub"));
  p.advance(2);
  ASSERT_TRUE(p.shown("sub"));
  // To a sibling: the sub-menu stays for 400 ms; back on its item within them, it stays on.
  p.mouse(html::MOUSE_MOVE, "d");
  p.advance(300);
  EXPECT_TRUE(p.shown("sub"));
  p.mouse(html::MOUSE_MOVE, "c");
  p.advance(900);
  EXPECT_TRUE(p.shown("sub"));
  // Left for good: closed 400 ms later.
  p.mouse(html::MOUSE_MOVE, "a");
  p.advance(399);
  EXPECT_TRUE(p.shown("sub"));
  p.advance(2);
  EXPECT_FALSE(p.shown("sub"));
  EXPECT_TRUE(p.shown("m"));
}

TEST(Menu, LeafClickInASubMenuPostsOneClickThenClosesTheChain) {
  menu_page p(file_menu);
  p.click("owner");
  p.mouse(html::MOUSE_MOVE, "c");
  p.advance(60);
  ASSERT_TRUE(p.shown("sub"));
  p.take();
  p.click("c2");
  strings heard = p.take();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), "click owner c2 0");
  int clicks = 0;
  for (const std::string& s : heard) clicks += s.rfind("click ", 0) == 0;
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(p.shown("sub"));
  EXPECT_FALSE(p.shown("m"));
  EXPECT_TRUE(p.view->child_popups.is_empty());
}

// Drops the element named by `victim` from the tree when the popup `when` is being dismissed.
class dropper : public html::ctl {
 public:
  bool on_behavior_event(html::view* v, html::element*, html::event_behavior& evt) override {
    if (evt.code() != html::POPUP_DISMISSING || evt.target.ptr() != when || !victim) return false;
    tool::handle<html::element> gone(std::move(victim));
    gone->detach(true, v);
    return false;
  }
  html::element* when = nullptr;
  tool::handle<html::element> victim;
};

TEST(Menu, ClosingTheChainHoldsEachElementWhileAHandlerDropsIt) {
  // While the outer popup is dismissed a handler takes its owner out of the tree: closing the
  // popup then lets the owner go, and the walk climbs on from it.
  menu_page p(file_menu);
  html::element* m = p.el("m");
  html::element* sub = p.el("sub");
  ASSERT_TRUE(p.view->show_popup(m, p.el("owner"), 2, 2, {0, 0}, 1));
  ASSERT_TRUE(p.view->show_popup(sub, p.el("c"), 2, 25, {0, 0}, 1));
  ASSERT_EQ(p.view->child_popups.size(), 2u);
  p.take();  // the popup events, which name the owner, are delivered
  tool::handle<dropper> drop(new dropper());
  drop->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
  drop->when = m;
  drop->victim = p.el("owner");
  tool::weak_handle<html::element> owner(p.el("owner"));
  p.view->attach_window_handler(drop);
  tool::handle<html::behavior::menu_ctl> menu(dynamic_cast<html::behavior::menu_ctl*>(p.behavior("sub", "menu")));
  ASSERT_TRUE(menu);
  {
    tool::handle<html::element> leaf(p.el("c1")), hold_sub(sub);
    menu->close_chain(p.view, leaf, sub);
  }
  EXPECT_EQ(owner.ptr(), nullptr);  // nothing but the walk held it at the end
  p.take();
  EXPECT_TRUE(p.view->child_popups.is_empty());
}

TEST(PopupMenu, APressWhileOpenClosesAndTheNextOpensAgain) {
  menu_page p(file_menu);
  p.click("owner");
  EXPECT_TRUE(p.shown("m"));
  EXPECT_EQ(p.currents("m"), "");  // by mouse the popup itself is current
  EXPECT_TRUE(p.current("m"));
  p.click("owner");
  EXPECT_FALSE(p.shown("m"));
  p.click("owner");
  EXPECT_TRUE(p.shown("m"));
  // Method 0 shows it as the keyboard does, first item current.
  p.key(27);
  ASSERT_FALSE(p.shown("m"));
  html::method_params call(html::METHOD_CLICK);
  EXPECT_TRUE(p.behavior("owner", "popup-menu")->on_method(p.view, p.el("owner"), call));
  EXPECT_TRUE(p.shown("m"));
  EXPECT_EQ(p.currents("m"), "a");
}

TEST(PopupMenu, AlignPopupPicksThePlacement) {
  struct row {
    const char* align;
    uint32_t code;
  };
  for (row r : {row{"left", 23}, {"right", 25}, {"top", 8}, {"bottom", 2}, {"middle", 2}, {"", 2}}) {
    menu_page p(std::string("<div id=owner style='behavior:popup-menu; width:80px; height:20px' align-popup='") +
                r.align + "'>x<menu id=m style='behavior:menu'><li id=a>A</li></menu></div>");
    EXPECT_EQ(html::behavior::popup_menu_ctl::placement_of(p.el("owner")), r.code) << r.align;
    p.click("owner");
    ASSERT_EQ(p.view->child_popups.size(), 1u) << r.align;
    EXPECT_EQ(p.view->child_popups[0]->placement->placement, r.code) << r.align;
  }
}

TEST(PopupSelector, CaptionValueAndChoice) {
  menu_page p(
      "<div id=s style='behavior:popup-selector; width:100px; height:20px' value=2>"
      "<menu id=m style='behavior:menu'><li id=one value=1>One</li><li id=two value=2>Two</li>"
      "<li id=three value=3.5>Three</li></menu></div>"
      "<div id=k style='behavior:popup-selector' value=9><caption id=cap>kept</caption>"
      "<menu style='behavior:menu'><li value=1>One</li></menu></div>");
  html::element* s = p.el("s");
  html::element* caption = s->first_element_child();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->tag_id(), html::tag::t_caption);
  EXPECT_EQ(narrow(caption->text().view()), "Two");
  // A value no item has leaves an existing caption as it was; set_value refuses it.
  EXPECT_EQ(narrow(p.el("cap")->text().view()), "kept");
  html::ctl* k = p.behavior("k", "popup-selector");
  EXPECT_FALSE(k->set_value(p.view, p.el("k"), tool::value(7)));
  EXPECT_EQ(narrow(p.el("cap")->text().view()), "kept");
  html::ctl* b = p.behavior("s", "popup-selector");
  tool::value got;
  ASSERT_TRUE(b->set_value(p.view, s, tool::value(tool::wstring(u"3.5"))));
  ASSERT_TRUE(b->get_value(p.view, s, got));
  EXPECT_TRUE(got.is_float());
  EXPECT_EQ(narrow(caption->text().view()), "Three");
  int32_t width = 0;
  EXPECT_TRUE(b->get_intrinsic_width(p.view, s, width));
  EXPECT_GT(width, 0);
  // Opened, the chosen item is current and checked; a click chooses another by its reason.
  p.click("s");
  ASSERT_TRUE(p.shown("m"));
  EXPECT_EQ(p.currents("m"), "three");
  EXPECT_NE(p.el("three")->state & html::state_checked, 0u);
  p.take();
  p.mouse(html::MOUSE_MOVE, "one");
  p.click("one");
  strings heard = p.take();
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[heard.size() - 2], "click s one 0");
  EXPECT_EQ(heard.back(), "changed s s 0");
  EXPECT_EQ(narrow(s->attributes.get(html::attribute_names::a_value).view()), "1");
  EXPECT_EQ(narrow(caption->text().view()), "One");
  ASSERT_TRUE(b->get_value(p.view, s, got));
  EXPECT_TRUE(got.is_int());
}

const char* bar_markup =
    "<menu id=bar style='behavior:menu-bar'>"
    "<li id=f>File<menu id=fm style='behavior:menu'><li id=f1>New</li><li id=f2>Open</li></menu></li>"
    "<li id=e>Edit<menu id=em style='behavior:menu'><li id=e1>Cut</li></menu></li>"
    "<li id=h>Help</li></menu><div id=out tabindex=0 style='height:40px'>out</div>";

TEST(MenuBar, TabAndArrowsWrapEnterOpensWithTheFirstItemCurrent) {
  menu_page p(bar_markup);
  p.view->set_focus_element(p.el("bar"), 0);
  p.key(9);
  p.take();
  EXPECT_EQ(p.currents("bar"), "f");
  ASSERT_TRUE(p.shown("fm"));  // opened after the key, with its first item current
  EXPECT_EQ(p.currents("fm"), "f1");
  p.key(39);
  p.key(39);
  EXPECT_EQ(p.take(), (strings{"active bar e 1", "active bar h 1"}));
  EXPECT_FALSE(p.shown("fm"));
  p.key(9);
  p.take();
  EXPECT_EQ(p.current("f"), true);  // wrapped to the first
  p.key(37);
  p.take();
  EXPECT_TRUE(p.current("h"));  // and back round
  // A leaf in the bar clicks by keyboard.
  p.key(13);
  EXPECT_EQ(p.take(), (strings{"click bar h 1"}));
  p.key(37);
  p.take();
  ASSERT_TRUE(p.shown("em"));
  p.key(27);  // the drop-down goes; the item was not hovered, so it is no longer current
  EXPECT_FALSE(p.shown("em"));
  EXPECT_FALSE(p.current("e"));
  p.key(13);  // Enter on nothing current does nothing
  EXPECT_EQ(p.take(), strings{});
}

TEST(MenuBar, PressOpensMovingFollowsAndALeafClickClosesAll) {
  menu_page p(bar_markup);
  p.click("f");
  p.take();
  ASSERT_TRUE(p.shown("fm"));
  EXPECT_TRUE(p.current("fm"));  // by mouse the drop-down itself is current
  p.mouse(html::MOUSE_MOVE, "e");
  p.take();
  EXPECT_TRUE(p.shown("em"));
  EXPECT_FALSE(p.shown("fm"));
  p.mouse(html::MOUSE_MOVE, "e1");
  p.click("e1");
  strings heard = p.take();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), "click e e1 0");
  EXPECT_TRUE(p.view->child_popups.is_empty());
}

}  // namespace
