// html::behavior::window_frame_ctl: the window-level handler a custom frame attaches. It answers
// the document's hit-test probe (MOUSE_HIT_TEST) with the window part under the point: the caption
// (2) over an element that has, or lies inside one that has, the role "window-caption", else the
// client area (1); a control inside the caption that takes mouse input stays client area.
#pragma once

#include "html/view/ctl.h"

namespace html {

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
