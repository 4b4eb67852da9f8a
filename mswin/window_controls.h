// mswin::window_controls: the window-level handler of a custom frame (kinds 1 to 4). It answers the
// document's hit-test probe like every frame handler and keeps the native styles it replaced, so
// that removing the frame puts them back. Kinds 1 to 3 turn the window into a popup-style window
// without caption or sizing frame (kind 1 layered); kind 4 and child windows keep their styles.
#pragma once

#include <cstdint>

#include "html/view/window_frame_ctl.h"

namespace mswin {

class window;

class window_controls : public html::behavior::window_frame_ctl {
 public:
  explicit window_controls(int32_t frame_kind) : kind(frame_kind) {}

  // Style bits a custom frame removes (caption, system menu, sizing frame, minimize and maximize
  // boxes), the extended bits it keeps, and the extended bits taken from the current style when the
  // saved ones come back.
  static constexpr uint32_t style_keep_mask = 0xFF30FFFFu;
  static constexpr uint32_t ex_style_keep_mask = 0x0034003Cu;
  static constexpr uint32_t ex_style_restore_mask = 0x0004003Cu;

  // Saves the window's styles and writes those of the frame; nothing for a child window or kind 4.
  void apply_styles(mswin::window* w);
  // Writes the saved styles back (with the current visibility and kept extended bits) and the
  // saved transparent-frame flag; nothing for a child window or kind 4.
  void restore_styles(mswin::window* w);

  uint32_t saved_style = 0;
  uint32_t saved_ex_style = 0;
  uint8_t saved_transparent_frame = 255;
  int32_t kind = 0;
  bool applied = false;  // apply_styles saved styles that restore_styles writes back
};

}  // namespace mswin
