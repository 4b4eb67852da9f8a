// html::behavior::popup_menu_ctl: "popup-menu", an element (a button, say) that owns a popup menu:
// its first "popup" or "menu" descendant, else the element its "menu" attribute selects. A
// release over the pressed owner shows the menu, a second press closes it; Enter, Space and Down
// show it from the keyboard with its first item current.
#pragma once

#include <cstdint>

#include "html/view/ctl.h"

namespace html::behavior {

class popup_menu_ctl : public html::ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::popup_menu_ctl"); }
  tool::chars name() const override { return tool::chars("popup-menu"); }
  int control_kind() override { return 30; }

  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  // Method 0, a click request, shows the popup as the keyboard does.
  bool on_method(html::view* v, html::element* e, html::method_params& p) override;

  virtual void prepare_items(html::view* v, html::element* owner, html::element* popup);
  virtual void show_popup(html::view* v, html::element* owner, bool by_mouse);
  virtual html::element* popup_element(html::view* v, html::element* owner);
  virtual html::element* current_in_popup(html::view* v, html::element* owner);

  // The placement the owner's "-align-popup" asks for: "left" 23, "right" 25, "top" 8, else 2.
  static uint32_t placement_of(html::element* owner);

  // The popup was open when the owner was pressed.
  bool was_open = false;
  // The view closed the popup for a press on the owner before the press reached it.
  bool closed_by_press = false;
};

}  // namespace html::behavior
