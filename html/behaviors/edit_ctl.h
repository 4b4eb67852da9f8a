// html::behavior::edit_ctl: the single-line plain-text editor behind "edit". It keeps the text in
// the element's one text node (no "\n" node follows it), refuses line breaks, sizes itself by
// "size", and publishes the script class "edit".
#pragma once

#include "html/behaviors/textarea_ctl.h"

namespace html::behavior {

class edit_ctl : public textarea_ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::edit_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("edit"); }
  int control_kind() override { return 2; }
  vom_passport_t* asset_get_passport() override;
  bool attached(html::view* v, html::element* e) override;
  bool get_intrinsic_width(html::view* v, html::element* e, int32_t& out) override;
  bool get_intrinsic_height(html::view* v, html::element* e, int32_t& out) override;

  // ---- html::event_handler (edit_pointer.cpp)
  // A main-button press on the element's icon clears the text through "edit:selectall" and
  // "edit:delete-next"; other mouse events go to the textarea's handling.
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  // Leaving the editor drops caret and selection and scrolls back to the start.
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;

  // ---- textarea_ctl
  html::text_chars* text_chars(html::view* v, html::element* e) override;
  bool is_multiline() override { return false; }
  // Enter is refused without a beep; CR and LF leave inserted text.
  bool accept_char(char16_t ch, bool beep) override;
  bool filter_text(tool::array<char16_t>& text) override;
  bool spellcheck_enabled() override;

 protected:
  tool::chars white_space_message() const override {
    return tool::chars("behavior:edit requires white-space:pre or prewrap\n");
  }
  // The common steps of attaching: white-space, the text node, the text-block layout, the element.
  bool attach_element(html::view* v, html::element* e);
};

// The maker set for "edit".
tool::handle<html::ctl> make_edit(html::element* e);
// Sets the makers of "edit" and "password" (with factories of their own where the platform
// registered none).
void register_edit_makers();

}  // namespace html::behavior
