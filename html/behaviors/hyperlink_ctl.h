// html::behavior::hyperlink_ctl: the behaviour behind "hyperlink" (every `a`). It turns mouse
// clicks, Enter and Space, access keys and the click method into HYPERLINK_CLICK from the element,
// keeps :active in step with the pointer and the keys, and exposes "href" as the value. Whoever
// handles the click (a frame, the document) follows the link.
#pragma once

#include <cstdint>

#include "html/view/ctl.h"

namespace html::behavior {

class hyperlink_ctl : public html::ctl {
 public:
  static constexpr int kind = 26;
  // Reasons of HYPERLINK_CLICK.
  static constexpr uint32_t by_mouse = 0, by_keyboard = 1, by_access_key = 2;
  static constexpr uint32_t key_enter = 13, key_space = 32;

  hyperlink_ctl() { subscriptions = 0xFFFFFFDFu; }
  tool::chars type_name() const override { return tool::chars("html::behavior::hyperlink_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("hyperlink"); }
  int control_kind() override { return kind; }
  bool is_control() const override { return false; }
  bool is_focusable(html::element* e) override;
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  bool on_method(html::view* v, html::element* e, html::method_params& p) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;

  // Paints the element's window at once; the pressed flag is not used.
  virtual void refresh_now(html::view* v, html::element* e, bool pressed);
  // Posts HYPERLINK_CLICK from the element with the source and reason.
  virtual bool activate(html::view* v, html::element* e, html::element* source, uint32_t reason);

  int32_t pressed_key = 0;
  // The main button went down on the link and has not come up: a drag back over the link makes it
  // pressed again (the view's leave for a link that lost its hover clears the pressed bit).
  bool mouse_held = false;
};

// Sets the maker of "hyperlink".
void register_hyperlink_maker();

}  // namespace html::behavior
