// mswin::window's input-method switch and touch keyboard: the focus code switches the input method
// on at the new focus element's content box or off, and the view's on-screen keyboard request goes
// to the host before the platform.
#include "html/dom/element.h"
#include "mswin/touch_keyboard.h"
#include "mswin/window.h"

namespace mswin {

bool window::enable_ime(bool enable) {
  pal::window_handle h = hwnd();
  if (!h) return false;
  tool::handle<html::view> hold(this);
  tool::handle<html::element> focus(focus_element.ptr());
  if (enable && focus) return ime.enable_for_caret(h, focus->content_box(this, 4));
  ime.disable(h);
  return false;
}

bool window::toggle_touch_keyboard(bool show) {
  if (html::view::toggle_touch_keyboard(show)) return true;
  if (show)
    show_touch_keyboard();
  else
    hide_touch_keyboard();
  return true;
}

}  // namespace mswin
