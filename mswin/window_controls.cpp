// The native styles of a custom frame: what a frame of kinds 1 to 3 writes over the window's own
// styles, and how they come back when the frame goes. Each style is written only when it changes.
#include "mswin/window_controls.h"

#include "html/css/selector_queries.h"
#include "html/dom/document.h"
#include "mswin/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace mswin {

namespace {
bool keeps_native_styles(mswin::window* w, int32_t kind) { return w->is_child_window() || kind == 4; }

bool has_role(mswin::window* w, const char16_t* selector) {
  html::document* d = w->current_document();
  return d && html::select_first(w, d, tool::wchars(selector, std::char_traits<char16_t>::length(selector)), false,
                                 false) != nullptr;
}
}  // namespace

void window_controls::apply_styles(mswin::window* w) {
  pal::window_handle h = w ? w->hwnd() : 0;
  if (!h || keeps_native_styles(w, kind)) return;
  saved_style = uint32_t(pal::window_long(h, pal::GWL_STYLE));
  saved_ex_style = uint32_t(pal::window_long(h, pal::GWL_EXSTYLE));
  saved_transparent_frame = w->transparent_frame;
  applied = true;

  uint32_t style = (saved_style & style_keep_mask) | pal::WS_POPUP;
  if (has_role(w, u"[role='window-max'],[role='window-maximize']")) style |= pal::WS_MAXIMIZEBOX;
  if (has_role(w, u"[role='window-min'],[role='window-minimize']")) style |= pal::WS_MINIMIZEBOX;
  w->transparent_frame = kind == 1 ? 1 : 0;

  uint32_t ex_style = saved_ex_style & ex_style_keep_mask;
  if (kind == 1) ex_style |= pal::WS_EX_LAYERED;
  if (w->window_type != html::WINDOW_TYPE_FRAME && w->window_type != html::WINDOW_TYPE_DIALOG)
    ex_style |= pal::WS_EX_TOOLWINDOW;

  if (style != saved_style) pal::set_window_long(h, pal::GWL_STYLE, intptr_t(style));
  if (ex_style != saved_ex_style) pal::set_window_long(h, pal::GWL_EXSTYLE, intptr_t(ex_style));
}

void window_controls::restore_styles(mswin::window* w) {
  pal::window_handle h = w ? w->hwnd() : 0;
  if (!h || !applied || keeps_native_styles(w, kind)) return;
  uint32_t style = saved_style | (uint32_t(pal::window_long(h, pal::GWL_STYLE)) & pal::WS_VISIBLE);
  uint32_t ex_style = saved_ex_style | (uint32_t(pal::window_long(h, pal::GWL_EXSTYLE)) & ex_style_restore_mask);
  pal::set_window_long(h, pal::GWL_STYLE, intptr_t(style));
  pal::set_window_long(h, pal::GWL_EXSTYLE, intptr_t(ex_style));
  pal::set_window_pos(h, 0, 0, 0, 0, 0,
                      pal::SWP_NOSIZE | pal::SWP_NOMOVE | pal::SWP_NOZORDER | pal::SWP_NOACTIVATE |
                          pal::SWP_FRAMECHANGED | pal::SWP_NOOWNERZORDER);
  w->transparent_frame = saved_transparent_frame;
  applied = false;
}

}  // namespace mswin
