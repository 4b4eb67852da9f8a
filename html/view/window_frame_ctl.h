// html::behavior::window_frame_ctl: the window-level handler a custom frame attaches. It answers
// the document's hit-test probe (MOUSE_HIT_TEST) with the window part under the point: the caption
// (2) over an element that has, or lies inside one that has, the role "window-caption", else the
// client area (1).
#pragma once

#include "html/view/ctl.h"

namespace html {

// Whether the element or one of its ancestors has the "role" attribute equal to the text.
bool has_role_up(html::element* e, tool::wchars role);

namespace behavior {

class window_frame_ctl : public html::ctl {
 public:
  static constexpr int32_t hit_client = 1;
  static constexpr int32_t hit_caption = 2;

  window_frame_ctl() { subscriptions = HANDLE_MOUSE; }
  tool::chars name() const override { return tool::chars("window-frame"); }
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
};

}  // namespace behavior
}  // namespace html
