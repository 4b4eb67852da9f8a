// html::behavior::radio ("radio"), a radio button that unchecks the other members of its group
// when it is checked, and html::behavior::Switch ("switch"), a radio button checked by the press
// itself. Groups are stored nowhere: they are found at the moment a member is checked, by "name"
// under the whole document, else among the same-tag elements under the parent; members are the
// elements whose chain has a behaviour of the same name.
#pragma once

#include "html/behaviors/abutton.h"

namespace html::behavior {

class radio : public abutton {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::radio"); }
  tool::chars name() const override { return tool::chars("radio"); }
  int control_kind() override { return 7; }
  bool attached(html::view* v, html::element* e) override;
  // A bool checks by itself; any other value checks when it equals the typed "value".
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  // Checked: the typed "value", or true without one; otherwise undefined.
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  bool activates_on_enter() override { return true; }
  bool do_click(html::view* v, html::element* e, html::element* source, bool by_mouse) override;

  // Checks the element, unchecking the rest of its group first, or unchecks it.
  void set_checked(html::view* v, html::element* e, bool on);
};

class Switch : public radio {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::Switch"); }
  tool::chars name() const override { return tool::chars("switch"); }
  // The first press checks the switch (BUTTON_STATE_CHANGED, reason 0 by mouse, 1 by keys).
  bool notify_press(html::view* v, html::element* e, html::element* source, bool fire, bool by_mouse) override;
  // Its click changes nothing: the press did.
  bool do_click(html::view* v, html::element* e, html::element* source, bool by_mouse) override;
};

}  // namespace html::behavior
