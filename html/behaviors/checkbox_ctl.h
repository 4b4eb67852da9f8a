// html::behavior::checkbox ("check"), a two-state or, with the attribute "mixed", three-state check
// box, and html::behavior::toggle ("toggle"), a check box as wide as its widest child. The state
// lives in the element's state word: :checked, :unchecked, and for the third state ("mixed")
// :unchecked with :empty; neither bit means no state yet. A click posts BUTTON_STATE_CHANGED before
// the base's BUTTON_CLICK.
#pragma once

#include "html/behaviors/abutton.h"

namespace html::behavior {

class checkbox : public abutton {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::checkbox"); }
  tool::chars name() const override { return tool::chars("check"); }
  int control_kind() override { return 6; }
  // The state from the "checked" attribute, once, while the element has none of its own.
  bool attached(html::view* v, html::element* e) override;
  // Undefined or null (three-state only) is mixed, a string checks when it equals "-value", any
  // other value checks by its truth.
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  // Mixed null, checked the typed "value" (true without one), unchecked false (undefined with a
  // "value"); no state leaves the caller's value.
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  // :empty counts only for the mixed state of a three-state box.
  bool is_empty(html::element* e, bool& out) override;
  bool activates_on_enter() override { return true; }
  // Two-state: checked and unchecked swap; three-state: mixed, checked, unchecked, mixed.
  bool do_click(html::view* v, html::element* e, html::element* source, bool by_mouse) override;

  virtual bool is_tristate(html::element* e);
};

class toggle : public checkbox {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::toggle"); }
  tool::chars name() const override { return tool::chars("toggle"); }
  // The largest width a child's style declares (with its box's extra width), 150 when none does.
  bool get_intrinsic_width(html::view* v, html::element* e, int32_t& out) override;
};

}  // namespace html::behavior
