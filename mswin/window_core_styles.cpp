// mswin::window's style switches (resizable, minimize and maximize boxes), its icon and its custom
// frames: the window controls of a frame kind replace those of the previous kind, whose saved
// styles come back first.
#include "gool/image.h"
#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/view/window_update_scope.h"
#include "mswin/window.h"
#include "mswin/window_controls.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace mswin {

void window::set_style_bit(bool on, uint32_t bit) {
  pal::window_handle h = hwnd();
  if (!h) return;
  html::window_update_scope scope(this);
  uint32_t style = uint32_t(pal::window_long(h, pal::GWL_STYLE));
  uint32_t changed = style & ~bit;
  if (on) {
    changed = style | bit;
    if (!(uint32_t(pal::window_long(h, pal::GWL_EXSTYLE)) & pal::WS_EX_LAYERED)) changed |= pal::WS_CLIPCHILDREN;
  }
  if (changed != style) pal::set_window_long(h, pal::GWL_STYLE, intptr_t(changed));
}

void window::set_resizable(uint8_t on) {
  resizable = on ? 1 : 0;
  int32_t kind = current_frame_kind();
  if (kind == 0 || kind == 4) set_style_bit(on != 0, pal::WS_THICKFRAME);
}

bool window::is_resizable() {
  if (resizable != 255) return resizable != 0;
  bool fallback = window_type == html::WINDOW_TYPE_FRAME;
  bool answer = fallback;
  if (html::document* d = current_document()) {
    static const int32_t resizeable_id = html::attribute_name_to_id(tool::chars("resizeable"));
    static const int32_t window_resizable_id = html::attribute_name_to_id(tool::chars("window-resizable"));
    answer = d->attributes.get_bool(resizeable_id, fallback) || d->attributes.get_bool(window_resizable_id, fallback);
  }
  resizable = answer ? 1 : 0;
  return answer;
}

void window::set_minimizable(bool on) { set_style_bit(on, pal::WS_MINIMIZEBOX); }
bool window::is_minimizable() {
  pal::window_handle h = hwnd();
  return h && (uint32_t(pal::window_long(h, pal::GWL_STYLE)) & pal::WS_MINIMIZEBOX);
}
void window::set_maximizable(bool on) { set_style_bit(on, pal::WS_MAXIMIZEBOX); }
bool window::is_maximizable() {
  pal::window_handle h = hwnd();
  return h && (uint32_t(pal::window_long(h, pal::GWL_STYLE)) & pal::WS_MAXIMIZEBOX);
}

int32_t window::current_frame_kind() { return controls ? controls->kind : 0; }

bool window::change_frame_kind(int32_t kind) {
  html::window_update_scope scope(this);
  if (controls) {
    tool::handle<window_controls> old = controls;
    detach_window_handler(old);
    old->restore_styles(this);
    controls = nullptr;
  }
  frame_kind = 0;
  if (!current_document()) return false;
  if (kind >= 1 && kind <= 4) {
    controls = new window_controls(kind);
    attach_window_handler(controls);
    controls->apply_styles(this);
    frame_kind = kind;
  }
  apply_frame_effects(kind, current_frame_kind());
  // The platform asks the window for its client area again (kind 4 takes the whole window).
  if (pal::window_handle h = hwnd())
    pal::set_window_pos(h, 0, 0, 0, 0, 0,
                        pal::SWP_NOSIZE | pal::SWP_NOMOVE | pal::SWP_NOZORDER | pal::SWP_NOACTIVATE |
                            pal::SWP_FRAMECHANGED);
  on_size(current_client_size());
  return true;
}

bool window::apply_frame_effects(int32_t /*requested_kind*/, int32_t /*kind_in_force*/) { return false; }

void window::reset_graphics() {
  reset_surface();
  refresh();
}

}  // namespace mswin
