// The button family: html::behavior::clickable ("clickable", raises clicks and takes no focus),
// html::behavior::abutton (the base of every focusable button: pointer, keys, focus loss and the
// arrow-key focus moves), html::behavior::button (the push button "button") and the shared rule
// of how the family posts its behaviour events. Clicks carry a reason: 0 mouse, 1 keyboard (the
// focusable buttons report their mouse clicks with 1 too), 2 activation by ACTIVATE_CHILD.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/view/ctl.h"

namespace html::behavior {

// Click reasons.
enum click_reason : uint32_t {
  click_by_mouse = 0,
  click_by_keyboard = 1,
  click_by_activation = 2,
};

// Queues a behaviour event of the family (never coalesced): event_behavior's own argument order,
// source first.
void post_button_event(html::view* v, html::element* source, html::element* target, uint32_t code, uint32_t reason);

// The element's ink box united with its hit box, in its own coordinates: what a press repaints.
gool::geom::rect_t<int> button_repaint_box(html::view* v, html::element* e);

class clickable : public html::ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::clickable"); }
  tool::chars name() const override { return tool::chars("clickable"); }
  int control_kind() override { return 4; }
  // Method 0 (click) posts BUTTON_CLICK with reason 0.
  bool on_method(html::view* v, html::element* e, html::method_params& p) override;
  // A press sends BUTTON_PRESS at once (a handler may cancel the mouse event through it) and
  // leaves the focus where it was; a release while pressed posts BUTTON_CLICK; a double press
  // and each mouse tick over the pressed element post BUTTON_PRESS again.
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  // ACTIVATE_CHILD aimed at the element posts BUTTON_CLICK with reason 2.
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
};

class abutton : public html::ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::abutton"); }

  // ---- html::ctl
  // Nothing inside a button takes part in a selection while it is attached.
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool on_method(html::view* v, html::element* e, html::method_params& p) override;
  bool is_focusable(html::element*) override { return true; }
  // Whether a press is in progress.
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  // The text is the element's content, not the text of the value.
  bool get_text(html::view*, html::element*, tool::wstring&) override { return false; }
  // A button's "value" is what it reports, never its state: a new one changes no state.
  void on_attribute_change(html::view*, html::element*, int) override {}

  // ---- html::event_handler
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;

  // ---- The family's own operations
  // Whether Enter presses the control as Space does.
  virtual bool activates_on_enter() { return false; }
  // A press (or its end, without `fire`): with `fire`, posts BUTTON_PRESS from the element to
  // `source`, reason 0 by mouse, else 1.
  virtual bool notify_press(html::view* v, html::element* e, html::element* source, bool fire, bool by_mouse);
  // A click: posts BUTTON_CLICK from the element to `source`, reason 0 with `by_mouse`, else 1.
  virtual bool do_click(html::view* v, html::element* e, html::element* source, bool by_mouse);
  // Moves the focus to the next (previous) element with a tab index under the element's parent,
  // wrapping at the ends; only input and button elements move. True when the view took it.
  bool navigate(html::view* v, html::element* e, bool forward);

  // The key (13 Enter or 32 Space) that pressed the control; 0 when none.
  int32_t pressed_key = 0;
};

class button : public abutton {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::button"); }
  tool::chars name() const override { return tool::chars("button"); }
  int control_kind() override { return 5; }
  // An input without children shows its "value" as its content.
  bool attached(html::view* v, html::element* e) override;
  bool activates_on_enter() override { return true; }
};

}  // namespace html::behavior
