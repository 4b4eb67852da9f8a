// html::behavior::popup_selector_ctl: "popup-selector", a popup menu whose value is the chosen
// item's "value", shown in a <caption> first child as a copy of that item's content.
#pragma once

#include "html/behaviors/popup_menu_ctl.h"

namespace html::behavior {

class popup_selector_ctl : public popup_menu_ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::popup_selector_ctl"); }
  tool::chars name() const override { return tool::chars("popup-selector"); }

  // Gives the element a <caption> first child unless it has one; an existing caption keeps its
  // content.
  bool attached(html::view* v, html::element* e) override;
  bool is_focusable(html::element*) override { return true; }
  // The item whose "value" is the value's text becomes the choice; false when none has it.
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  // The "value" attribute typed: integer, float, true/false, else text.
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  // The wider of the caption's max-content width and the popup's.
  bool get_intrinsic_width(html::view* v, html::element* e, int32_t& out) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;

  void prepare_items(html::view* v, html::element* owner, html::element* popup) override;

  // The <caption> first child, or null.
  static html::element* caption_of(html::element* e);
  // The first item of the popup whose "value" is the text, or null.
  html::element* item_of_value(html::view* v, html::element* e, tool::wchars value);
  // The caption shows a copy of the content of the item that has the element's value.
  void fill_caption(html::view* v, html::element* e);
};

}  // namespace html::behavior
