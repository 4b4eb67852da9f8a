// html::behavior::windowed: the behaviour that hosts a child window of the application inside an
// element. The element only reserves the place; the engine window keeps the child window over the
// element's content box (reposition_hosted_windows), moving and sizing it after every update and
// showing or hiding it with the element. Detaching stops that and leaves the child window as it is:
// it belongs to the application.
#pragma once

#include <cstdint>

#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/iwindow.h"
#include "pal/window/window.h"
#include "tool/weak.h"

namespace mswin {
class window;
}

namespace html::behavior {

class windowed : public html::ctl, public html::iwindow {
 public:
  // Stores the handle and the element, sets the element's "windowed" flag and joins the window's
  // list of hosted child windows; the caller attaches it to the element.
  windowed(mswin::window* w, pal::window_handle hwnd, html::element* e);

  // The tag by which an element's chain is searched for its hosted window.
  static const void* tag();
  // The element's hosted-window behaviour, or null.
  static windowed* of(html::element* e);

  tool::chars type_name() const override { return tool::chars("windowed"); }
  const void* type_tag() const override { return tag(); }
  // Left out when the element lists its behaviours' names.
  tool::chars name() const override { return tool::chars(" window"); }
  // Clears the flag and the host element and leaves the window's list.
  void detached(html::view* v, html::element* e) override;

  pal::window_handle get_hwnd() const { return hwnd; }
  // Stores the new handle (the element and the list are kept).
  void set_hwnd(pal::window_handle h) { hwnd = h; }
  html::element* host() const { return element.ptr(); }
  void set_host(html::element* e) { element = e; }

 private:
  pal::window_handle hwnd = 0;
  tool::weak_handle<html::element> element;
};

}  // namespace html::behavior

namespace mswin {

// Moves each hosted child window whose element the window shows to the element's content box in
// the window's client area, and shows or hides it with the element; a window already in place is
// not touched.
void reposition_hosted_windows(window& w);

// Moves each element window (a popup of an element with the "windowed" flag) to its element's
// screen box, and shows or hides it with the element.
void reposition_element_windows(window& w);

}  // namespace mswin
