// Context menus, gestures and input-method text on the test window: what the document's handlers
// must answer for a menu to open, the command items refreshed when nobody sets the menu up, where
// the menu opens (the handlers' point, below the target, the current item for the menu key), the
// gesture deltas (a zoom begun at 0 gives 1) and the composition events' target.
#include <gtest/gtest.h>

#include <functional>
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
using point = gool::geom::point_t<int>;

// A behaviour whose answers the test writes as functions.
class scripted : public html::ctl {
 public:
  std::function<bool(html::element*, html::event_behavior&)> behavior;
  std::function<bool(html::element*, html::event_command&)> command;
  std::function<bool(html::element*, html::event_gesture&)> gesture;
  std::function<bool(html::element*, html::event_key&)> key;
  bool on_behavior_event(html::view*, html::element* e, html::event_behavior& evt) override {
    return behavior && behavior(e, evt);
  }
  bool on_command(html::view*, html::element* e, html::event_command& evt) override {
    return command && command(e, evt);
  }
  bool on_gesture(html::view*, html::element* e, html::event_gesture& evt) override {
    return gesture && gesture(e, evt);
  }
  bool on_key(html::view*, html::element* e, html::event_key& evt) override { return key && key(e, evt); }
};

const char* page =
    "<html><body style='margin:0'>"
    "<div id=target style='margin-left:100px; width:100px; height:30px'><span id=inner>x</span></div>"
    "<div id=list tabindex=0 style='width:100px'>"
    "<div id=a style='height:20px'></div><div id=b style='height:20px'></div></div>"
    "<menu id=menu tabindex=0 style='display:block; margin:0; width:80px; height:50px'>"
    "<li id=cut command='cut'>Cut</li><li id=bold command='bold'>Bold</li><li id=plain>Plain</li>"
    "<li id=none command='none'>None</li></menu>"
    "</body></html>";

struct menu_page {
  tool::handle<view_test::test_window> window{new view_test::test_window()};
  html::element *target, *inner, *list, *a, *b, *menu, *cut, *bold, *plain, *none;
  tool::handle<scripted> on_target{new scripted()};

  menu_page() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    std::string m = page;
    EXPECT_TRUE(window->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                  tool::chars("file:///t/menu.htm")));
    window->flush_updates_now();
    window->current_document()->layout_at_size(window, {400, 300});
    window->origin = {1000, 500};
    window->record_view = false;
    target = el("target");
    inner = el("inner");
    list = el("list");
    a = el("a");
    b = el("b");
    menu = el("menu");
    cut = el("cut");
    bold = el("bold");
    plain = el("plain");
    none = el("none");
    target->attach_behavior(window, on_target);
    list->attach_behavior(window, on_target);
  }
  html::element* el(const char* id) {
    tool::wstring w;
    for (const char* c = id; *c; ++c) w += char16_t(*c);
    return window->current_document()->element_by_id(w.view());
  }
  // The target's handler answers the request with the menu, and may do more with the event.
  void answer_with_menu(std::function<void(html::event_behavior&)> more = nullptr) {
    on_target->behavior = [this, more](html::element*, html::event_behavior& evt) {
      if (evt.is_sinking() || evt.code() != html::CONTEXT_MENU_REQUEST) return false;
      evt.set_source(menu);
      if (more) more(evt);
      return true;
    };
  }
  bool right_click(html::element* over, point pt) {
    window->hover_element = over;
    return window->on_context_menu(pt);
  }
};

TEST(ViewContextMenu, NothingOpensUnlessAHandlerAnswersWithAMenu) {
  struct row {
    const char* name;
    std::function<bool(html::element*, html::event_behavior&)> handler;
  };
  menu_page p;
  html::element* menu = p.menu;
  const row rows[] = {
      {"nobody answers", nullptr},
      {"answered without a source",
       [](html::element*, html::event_behavior& evt) { return !evt.is_sinking() && evt.code() == html::CONTEXT_MENU_REQUEST; }},
      {"a source without answering",
       [menu](html::element*, html::event_behavior& evt) {
         if (evt.code() == html::CONTEXT_MENU_REQUEST) evt.set_source(menu);
         return false;
       }},
      {"answered and refused",
       [menu](html::element*, html::event_behavior& evt) {
         if (evt.is_sinking() || evt.code() != html::CONTEXT_MENU_REQUEST) return false;
         evt.set_source(menu);
         evt.code_word |= html::EVENT_REFUSED;
         return true;
       }},
  };
  for (const row& r : rows) {
    p.on_target->behavior = r.handler;
    EXPECT_FALSE(p.right_click(p.target, {120, 10})) << r.name;
    EXPECT_TRUE(p.window->popup_rects.empty()) << r.name;
    EXPECT_FALSE(p.menu->state & html::state_popup) << r.name;
  }
}

TEST(ViewContextMenu, UnsetUpMenuItemsAskTheTargetAboutTheirCommands) {
  menu_page p;
  p.answer_with_menu();
  std::vector<std::string> asked;
  p.bold->state |= html::state_disabled | html::state_checked;  // an answer of 0 clears both
  p.on_target->command = [&](html::element* at, html::event_command& evt) {
    if (evt.is_sinking() || at != p.target) return false;
    EXPECT_EQ(evt.code_word & 0xFFF, html::COMMAND_QUERY);
    asked.push_back(std::string(tool::string(evt.command_name.view()).c_str()) + "@" + view_test::name_of(evt.source()));
    if (evt.command_name == tool::wstring(u"none")) return false;
    evt.set_result(tool::value(int32_t(evt.command_name == tool::wstring(u"cut") ? 3 : 0)));
    return true;
  };
  ASSERT_TRUE(p.right_click(p.inner, {120, 10}));
  EXPECT_EQ(asked, (std::vector<std::string>{"cut@cut", "bold@bold", "none@none"}));
  EXPECT_TRUE(p.cut->state & html::state_disabled);
  EXPECT_TRUE(p.cut->state & html::state_checked);
  EXPECT_FALSE(p.cut->state & html::state_unchecked);
  EXPECT_FALSE(p.bold->state & (html::state_disabled | html::state_checked));
  EXPECT_TRUE(p.bold->state & html::state_unchecked);
  EXPECT_FALSE(p.none->state & (html::state_checked | html::state_unchecked));  // unanswered: untouched
  EXPECT_FALSE(p.plain->state & html::state_unchecked);

  // A menu that is set up keeps its items as they are.
  p.window->close_all_popups();
  asked.clear();
  tool::handle<scripted> setup(new scripted());
  setup->behavior = [](html::element*, html::event_behavior& evt) {
    return !evt.is_sinking() && evt.code() == html::CONTEXT_MENU_SETUP;
  };
  p.target->attach_behavior(p.window, setup);
  p.target->state &= ~html::state_owns_popup;
  ASSERT_TRUE(p.right_click(p.target, {120, 10}));
  EXPECT_TRUE(asked.empty());
}

TEST(ViewContextMenu, MenuOpensAtTheHandlersPointElseBelowTheTarget) {
  menu_page p;
  // The handlers' point: the menu's top-left corner at that client point.
  p.answer_with_menu([](html::event_behavior& evt) {
    tool::value d = evt.data();
    d.set_item(tool::value::symbol("x"), tool::value(10.7));
    d.set_item(tool::value::symbol("y"), tool::value(int32_t(20)));
    evt.set_data(d);
  });
  ASSERT_TRUE(p.right_click(p.target, {150, 5}));
  ASSERT_EQ(p.window->popup_rects.size(), 1u);
  EXPECT_EQ(p.window->popup_rects[0].left, 1010);
  EXPECT_EQ(p.window->popup_rects[0].top, 520);
  EXPECT_EQ(p.window->focus_element.ptr(), p.menu);
  EXPECT_TRUE(p.target->state & html::state_owns_popup);

  // A second right click while the menu is open does nothing.
  EXPECT_FALSE(p.right_click(p.target, {150, 5}));
  EXPECT_EQ(p.window->popup_rects.size(), 1u);

  // Without a point (or with one that is not a number) the menu opens below the target.
  p.window->close_all_popups();
  p.target->state &= ~html::state_owns_popup;
  p.answer_with_menu([](html::event_behavior& evt) {
    tool::value d = evt.data();
    d.set_item(tool::value::symbol("x"), tool::value(tool::wstring(u"10")));
    evt.set_data(d);
  });
  ASSERT_TRUE(p.right_click(p.target, {150, 5}));
  ASSERT_EQ(p.window->popup_rects.size(), 2u);
  EXPECT_EQ(p.window->popup_rects[1].left, 1100);  // the target's left edge
  EXPECT_EQ(p.window->popup_rects[1].top, 529);    // its bottom row, edges inclusive
}

TEST(ViewContextMenu, TheMouseInvocationCarriesItsPointAndReason) {
  menu_page p;
  tool::value seen;
  uint32_t reason = 99;
  p.answer_with_menu([&](html::event_behavior& evt) {
    seen = evt.data();
    reason = evt.reason();
  });
  ASSERT_TRUE(p.right_click(p.target, {150, 5}));
  EXPECT_EQ(seen.get_item("x").get_int(), 150);
  EXPECT_EQ(seen.get_item("y").get_int(), 5);
  EXPECT_EQ(reason, 1u);
}

TEST(ViewContextMenu, TheMenuKeyOpensBelowTheCurrentItemOfTheFocusedList) {
  menu_page p;
  p.b->state |= html::state_current;
  p.window->focus_element = p.list;
  uint32_t reason = 99;
  p.answer_with_menu([&](html::event_behavior& evt) { reason = evt.reason(); });
  point pt{-1, -1};
  ASSERT_TRUE(p.window->on_context_menu(pt));
  rect item = p.b->padding_box(p.window, 4);
  EXPECT_EQ(pt.x, item.left);
  EXPECT_EQ(pt.y, item.bottom);
  EXPECT_EQ(reason, 0u);
  ASSERT_EQ(p.window->popup_rects.size(), 1u);
  EXPECT_EQ(p.window->popup_rects[0].top, 500 + item.bottom);  // code 2 below the item
}

TEST(ViewContextMenu, TargetOfTheMenuKey) {
  menu_page p;
  // No current item: the focusable list itself; from inside it, the list too.
  EXPECT_EQ(p.window->context_menu_target(p.list), p.list);
  EXPECT_EQ(p.window->context_menu_target(p.a), p.list);
  p.a->state |= html::state_current;
  EXPECT_EQ(p.window->context_menu_target(p.list), p.a);

  // A chain of :current elements that takes 32 passes gives none; 31 levels still answer.
  view_test::shown_page s;
  html::element* top = s.add(s.doc, "top");
  top->attributes.set(html::attribute_name_to_id(tool::chars("tabindex")), tool::wstring(u"0"));
  html::element* at = top;
  for (int i = 0; i < 31; ++i) {
    at = s.add(at, "c");
    at->state |= html::state_current;
  }
  EXPECT_EQ(s.window->context_menu_target(top), at);
  s.add(at, "deepest")->state |= html::state_current;
  EXPECT_EQ(s.window->context_menu_target(top), nullptr);
}

TEST(ViewGesture, StepsCarryDeltasSinceThePreviousStep) {
  menu_page p;
  std::vector<html::event_gesture> steps;
  p.on_target->gesture = [&](html::element*, html::event_gesture& evt) {
    if (evt.is_sinking()) return false;
    if (evt.code() == html::GESTURE_REQUEST) {
      evt.set_reason(0x9);
      return true;
    }
    steps.push_back(evt);
    return false;
  };
  uint32_t flags = 0;
  ASSERT_TRUE(p.window->on_gesture_request({150, 10}, flags));
  EXPECT_EQ(flags, 0x9u);
  EXPECT_EQ(p.window->gesture_target.ptr(), p.target);

  struct step {
    uint32_t code, state;
    point pt;
    double arg;
    int dx, dy;
    double value;
  };
  const step script[] = {
      {html::GESTURE_ZOOM, 1, {150, 10}, 100, 0, 0, 0},    // begin: nothing to compare with
      {html::GESTURE_ZOOM, 0, {150, 10}, 150, 0, 0, 1.5},  // the ratio
      {html::GESTURE_PAN, 1, {10, 10}, 0, 0, 0, 0},
      {html::GESTURE_PAN, 0, {4, 7}, 5, 6, 3, 5},  // previous minus current; the argument's difference
      {html::GESTURE_ZOOM, 1, {4, 7}, 0, 0, 0, 0},  // a zoom begun at 0 gives 1, not infinity
      {html::GESTURE_ZOOM, 4, {4, 7}, 40, 0, 0, 1},
  };
  p.window->set_clock(1000);
  for (const step& s : script) {
    p.window->advance(10);
    p.window->on_gesture(s.code, s.state, s.pt, s.arg);
    ASSERT_FALSE(steps.empty());
    const html::event_gesture& got = steps.back();
    EXPECT_EQ(got.delta_x, s.dx) << s.code << " " << s.arg;
    EXPECT_EQ(got.delta_y, s.dy) << s.code << " " << s.arg;
    EXPECT_DOUBLE_EQ(got.delta_value, s.value) << s.code << " " << s.arg;
    EXPECT_EQ(got.elapsed_ms, (s.state & 1) ? 0 : 10);
    EXPECT_EQ(got.reason(), s.state);
  }
}

TEST(ViewGesture, HandledOrMovedStepsAnswerTrueAndARemovedTargetEndsTheGesture) {
  menu_page p;
  // Rotation: no element default acts on it.
  bool answer = false, move = false;
  p.on_target->gesture = [&](html::element*, html::event_gesture& evt) {
    if (evt.is_sinking()) return false;
    if (evt.code() == html::GESTURE_REQUEST) return true;
    if (move) evt.delta_x += 1;
    return answer;
  };
  uint32_t flags = 0;
  ASSERT_TRUE(p.window->on_gesture_request({150, 10}, flags));
  EXPECT_FALSE(p.window->on_gesture(html::GESTURE_ROTATE, 1, {150, 10}, 0));
  move = true;
  EXPECT_TRUE(p.window->on_gesture(html::GESTURE_ROTATE, 0, {140, 10}, 0));
  move = false;
  answer = true;
  EXPECT_TRUE(p.window->on_gesture(html::GESTURE_ROTATE, 0, {130, 10}, 0));

  // Nobody takes the request: false, flags untouched.
  p.on_target->gesture = nullptr;
  flags = 77;
  EXPECT_FALSE(p.window->on_gesture_request({150, 10}, flags));
  EXPECT_EQ(flags, 77u);

  // The target is held weakly: once it is gone the steps answer false.
  p.on_target->gesture = [](html::element*, html::event_gesture&) { return true; };
  tool::handle<html::element> gone(new html::element(html::tag::t_div));
  p.window->gesture_target = gone;
  gone = nullptr;
  EXPECT_FALSE(p.window->on_gesture(html::GESTURE_ROTATE, 1, {0, 0}, 0));
}

TEST(ViewIme, CompositionGoesToTheFocusElseTheRootUncopied) {
  menu_page p;
  struct heard {
    html::element* at;
    uint32_t code;
    const char16_t* text;
    int32_t start, end, caret;
  };
  std::vector<heard> got;
  tool::handle<scripted> root_keys(new scripted());
  auto record = [&](html::element* at, html::event_key& evt) {
    if (evt.is_sinking() || at != evt.target) return false;
    got.push_back({at, evt.code(), evt.composition.start, evt.clause_start, evt.clause_end, evt.caret});
    return true;
  };
  root_keys->key = record;
  p.on_target->key = record;
  p.window->current_document()->attach_behavior(p.window, root_keys);

  const char16_t text[] = u"kana";
  EXPECT_TRUE(p.window->on_ime_text(0, tool::wchars(text, 4), 1, 2, 3));
  p.window->focus_element = p.target;
  EXPECT_TRUE(p.window->on_ime_text(1, tool::wchars(text, 4), 0, 3, 4));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].at, p.window->current_document());
  EXPECT_EQ(got[0].code, html::KEY_COMPOSITION);
  EXPECT_EQ(got[0].text, text);
  EXPECT_EQ(got[0].start, 1);
  EXPECT_EQ(got[0].end, 2);
  EXPECT_EQ(got[0].caret, 3);
  EXPECT_EQ(got[1].at, p.target);
  EXPECT_EQ(got[1].code, html::KEY_COMPOSITION_END);

  tool::handle<view_test::test_window> empty(new view_test::test_window());
  EXPECT_FALSE(empty->on_ime_text(1, tool::wchars(text, 4), 0, 0, 0));
}

}  // namespace
