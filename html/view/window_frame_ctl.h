// html::behavior::window_frame_ctl: the window-level handler of a window whose document draws its
// own frame. It answers the platform's hit-test probe (MOUSE_HIT_TEST) with the window part under
// the point: a sizing border along the window edges when the window is resizable, then the
// elements with a window role ("window-icon", "window-corner", "window-min", "window-max",
// "window-close", then "window-caption"), else the client area. It also turns a double click on
// the caption and clicks on the role elements into window-state changes and close requests.
#pragma once

#include "html/view/ctl.h"

namespace html {

namespace behavior {

class window_frame_ctl : public html::ctl {
 public:
  // The platform's hit-test codes.
  static constexpr int32_t hit_client = 1;
  static constexpr int32_t hit_caption = 2;
  static constexpr int32_t hit_sysmenu = 3;
  static constexpr int32_t hit_left = 10;
  static constexpr int32_t hit_right = 11;
  static constexpr int32_t hit_top = 12;
  static constexpr int32_t hit_top_left = 13;
  static constexpr int32_t hit_top_right = 14;
  static constexpr int32_t hit_bottom = 15;
  static constexpr int32_t hit_bottom_left = 16;
  static constexpr int32_t hit_bottom_right = 17;
  // The corners of the sizing border reach this far along each side.
  static constexpr int32_t corner_zone = 10;

  tool::chars name() const override { return tool::chars("window-frame"); }
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;

  // The window part under the point (view coordinates) of the document whose root is given.
  virtual int32_t hit_test(html::view* v, html::element* root, gool::geom::point_t<int> pt);
  // The width and height of the sizing border: the root's `window-resizable` length, else the
  // platform's sizing-frame metrics.
  virtual gool::geom::point_t<int> resize_border(html::view* v, html::element* root);

  int32_t last_hit = -1;  // the hit code of the last mouse event
};

}  // namespace behavior
}  // namespace html
