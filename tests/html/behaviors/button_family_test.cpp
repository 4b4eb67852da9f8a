// The button family where a page cannot look: a cancelled press cancels its mouse event, a button
// that Enter does not press, focus loss in the middle of a key press, the no-selection flag, and
// the widths a toggle reads from its children.
#include <gtest/gtest.h>

#include "html/behaviors/abutton.h"
#include "html/behaviors/button_makers.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/layout/layout_pixels.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;

// Writes every button event it hears as "CODE source target reason", and may cancel presses.
class button_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking() || evt.code() > html::BUTTON_STATE_CHANGED) return false;
    static const char* const codes[] = {"click", "press", "state"};
    auto id = [](html::element* e) { return e ? narrow(e->attributes.get(html::attribute_names::a_id).view()) : std::string("-"); };
    log.push_back(std::string(codes[evt.code()]) + " " + id(evt.source()) + " " + id(evt.target.ptr()) + " " +
                  std::to_string(evt.reason()));
    if (cancel_presses && evt.code() == html::BUTTON_PRESS) {
      evt.code_word |= html::EVENT_REFUSED;
      return true;
    }
    return false;
  }
  strings log;
  bool cancel_presses = false;
};

struct button_page : editor_page {
  tool::handle<button_log> buttons{new button_log()};
  explicit button_page(const std::string& body) : editor_page((html::behavior::register_button_makers(), body)) {
    buttons->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(buttons);
  }
  strings take_buttons() {
    view->do_idle_now();
    strings out = buttons->log;
    buttons->log.clear();
    return out;
  }
};

// A focusable button that leaves Enter alone, as the family's base does.
class enterless_button : public html::behavior::abutton {
 public:
  tool::chars name() const override { return tool::chars("enterless"); }
};

TEST(ButtonFamily, ACancelledPressCancelsTheMouseEventAndLeavesTheFocus) {
  button_page p("<div id=c style='behavior:clickable; width:50px; height:20px'>c</div><div id=f tabindex=0>f</div>");
  p.focus("f");
  html::element* c = p.el("c");
  html::ctl* b = c->find_behavior(tool::chars("clickable"));
  ASSERT_NE(b, nullptr);
  for (bool cancel : {false, true}) {
    p.buttons->cancel_presses = cancel;
    p.view->focus_taken_on_press = 0;
    html::event_mouse down(c, {5, 5}, 1, 0);
    down.code_word = html::MOUSE_DOWN;
    EXPECT_TRUE(b->on_mouse(p.view, c, down));
    EXPECT_EQ((down.code_word & html::EVENT_REFUSED) != 0, cancel);
    EXPECT_EQ(p.view->focus_taken_on_press, 1u);
    // The press was sent at once: it is in the log before any idle pass.
    EXPECT_EQ(p.buttons->log, (strings{"press c c 0"}));
    p.buttons->log.clear();
  }
  EXPECT_EQ(p.view->focus_element.ptr(), p.el("f"));
}

TEST(ButtonFamily, EnterPressesOnlyControlsThatAskForIt) {
  button_page p("<div id=plain tabindex=0>plain</div><div id=b style='behavior:button'>b</div>");
  tool::handle<enterless_button> plain(new enterless_button());
  p.el("plain")->attach_behavior(p.view, plain);
  p.focus("plain");
  p.key(13);
  EXPECT_EQ(p.take_buttons(), strings{});
  p.key(32);
  EXPECT_EQ(p.take_buttons(), (strings{"press plain plain 1", "click plain plain 1"}));
  p.focus("b");
  p.key(13);
  EXPECT_EQ(p.take_buttons(), (strings{"press b b 1", "click b b 1"}));
  // Only the extended-key bit may come with the key.
  p.key(32, 32);
  EXPECT_EQ(p.take_buttons(), (strings{"press b b 1", "click b b 1"}));
  for (uint32_t modifier : {1u, 2u, 4u, 8u, 16u, 64u}) {
    p.key(32, modifier);
    EXPECT_EQ(p.take_buttons(), strings{}) << modifier;
  }
}

TEST(ButtonFamily, LosingTheFocusEndsAKeyPressWithoutAClick) {
  button_page p("<div id=b style='behavior:button'>b</div><div id=f tabindex=0>f</div>");
  p.focus("b");
  html::element* b = p.el("b");
  p.view->on_key(html::KEY_DOWN, 32, 0);
  EXPECT_NE(b->state & html::state_pressed, 0u);
  p.focus("f");
  EXPECT_EQ(b->state & (html::state_pressed | html::state_active), 0u);
  p.focus("b");
  p.view->on_key(html::KEY_UP, 32, 0);
  EXPECT_EQ(p.take_buttons(), (strings{"press b b 1"}));
  // The value is the press in progress.
  p.view->on_key(html::KEY_DOWN, 32, 0);
  tool::value pressed;
  EXPECT_TRUE(b->find_behavior(tool::chars("button"))->get_value(p.view, b, pressed));
  EXPECT_TRUE(pressed.get_bool());
}

TEST(ButtonFamily, FocusableButtonsKeepSelectionsOutWhileAttached) {
  button_page p("<div id=b style='behavior:button'>b</div>");
  html::element* b = p.el("b");
  EXPECT_NE(b->extra_flags & html::extra_flag_no_selection, 0u);
  ASSERT_TRUE(b->detach_behavior_by_name(p.view, tool::chars("button")));
  EXPECT_EQ(b->extra_flags & html::extra_flag_no_selection, 0u);
}

TEST(ButtonFamily, DeclaredWidthsAndWhatTheBoxAdds) {
  button_page p("<div id=w style='width:400px'>"
                "<p id=plain style='width:120px; padding:0 10px; border:2px solid'>a</p>"
                "<p id=sized style='width:120px; padding:0 10px; border:2px solid; box-sizing:border-box'>b</p>"
                "<p id=part style='width:25%'>c</p><p id=none>d</p><p id=weight style='width:1*'>e</p></div>");
  struct row {
    const char* id;
    int32_t width, extra;
  } rows[] = {
      {"plain", 120, 24}, {"sized", 120, html::layout_px::not_set}, {"part", 100, html::layout_px::not_set},
      {"none", 0, html::layout_px::not_set}, {"weight", 0, html::layout_px::not_set},
  };
  for (const row& r : rows) {
    EXPECT_EQ(p.el(r.id)->declared_width(p.view, 0), r.width) << r.id;
    EXPECT_EQ(p.el(r.id)->declared_width_extra(p.view), r.extra) << r.id;
  }
}

}  // namespace
