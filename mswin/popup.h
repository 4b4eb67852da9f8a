// mswin::popup: the native window of a popup that shows an element of an engine window's document
// (menus, lists, tooltips). A popup window never takes the activation: its mouse input goes to the
// owner view through the layer's get-message filter (popup_filter.cpp), which also closes the
// popups when the user presses elsewhere. The backends paint the element (gdi::popup, d2d::popup);
// the window procedure and the closing rules are in popup.cpp. Everything runs on the owner view's
// thread, which is the window layer's main thread.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/view/popup.h"
#include "pal/window/message_queue.h"
#include "pal/window/paint.h"
#include "pal/window/window.h"
#include "tool/handle.h"

namespace gool {
class graphics;
}

namespace html {
class style;
}

namespace mswin {

class window;

// The popup classes: the plain one (white background) and the one for per-pixel alpha.
inline constexpr const char16_t* popup_class_name = u"B-GLADE-POPUP";
inline constexpr const char16_t* popup_transparent_class_name = u"B-GLADE-POPUP-TRANSPARENT";
// The timer every popup runs to notice a foreground change.
inline constexpr uintptr_t popup_timer_id = 175;
inline constexpr uint32_t popup_timer_period_ms = 20;

// Registers both popup classes once when `on` is set; true when they exist.
bool register_popup_classes(bool on);
intptr_t popup_window_proc(pal::window_handle h, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Whether a menu loop of any popup window runs (WM_ENTERMENULOOP until WM_EXITMENULOOP).
bool in_menu_loop();
// The process's foreground window is remembered as each popup is made; a popup closes when the
// foreground becomes neither that window nor its own view's top-level.
void remember_foreground();
pal::window_handle foreground_at_last_popup();
// Destroys a popup's window; under the classic theme the parent's frame is redrawn at once.
void destroy_popup_window(pal::window_handle h);

// Whether a popup showing an element of this style needs per-pixel alpha: a see-through box, a
// rounded corner, an outline style or a box shadow (drawn by the element around its box).
bool popup_needs_alpha(const html::style* s, html::element* e);
// Whether the style can show what lies beneath the box: an opacity below full, no opaque colour,
// gradient or covering opaque image, or a border side that is not solid in a visible colour.
bool style_is_see_through(const html::style* s, html::element* e);

class popup : public html::popup {
 public:
  popup() = default;
  ~popup() override;

  tool::chars type_name() const override { return tool::chars("mswin::popup"); }

  // The view of the element the popup shows; null once the element is gone.
  html::view* owner_view() const;
  bool is_layered() const;

  // Unites the inclusive rectangle into the dirty rectangle and invalidates it, without erasing.
  void invalidate(const gool::geom::rect_t<int>& r);
  // The whole window.
  void refresh();
  void update_now();
  // Destroys the window; its WM_DESTROY lets the view know.
  void close();
  // WM_DESTROY: the view lets go of the popup, the window's slot and its reference are dropped.
  void on_destroyed();
  // WM_PAINT: a layered popup updates its layered window, any other paints the update area.
  void paint();
  // WM_SIZE: the size is stored and the whole popup repainted at once.
  void on_size(gool::geom::point_t<int> new_size);
  // Moves the window to the element's shadow box on the screen (no repaint); false when the box is
  // empty or the window is gone.
  bool move_to_element();

  // The backend's painting: an inclusive area of the paint begun, the whole element into the
  // layered window, and WM_PRINTCLIENT's area into a device context (a cairo context).
  virtual bool paint_dc(pal::paint_info& /*paint*/, gool::geom::rect_t<int> /*area*/) { return false; }
  virtual bool update_layered() { return false; }
  virtual bool print_client(uintptr_t /*dc*/, const gool::geom::rect_t<int>& /*area*/) { return false; }
  // Drops the backend's surface.
  virtual void reset_surface() {}

  // html::popup's window side.
  void close_window(html::view* owner) override;
  void reposition() override;
  bool repaint_window(const gool::geom::rect_t<int>& area, bool whole) override;
  bool update_window() override;

  pal::window_handle hwnd = 0;
  int32_t placement_mode = 0;           // above 2: a clicked popup comes to the top
  gool::geom::point_t<int> size{0, 0};  // the window's size
};

// Paints the element a popup shows into a surface whose (0, 0) is at `base` of the popup window:
// laid out when it has none, its shadow box placed at the window's top-left. False when there is
// nothing to paint.
bool paint_popup_element(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> base);

// The view's popup bound to the window (of any type but 4), counted; null when there is none.
tool::handle<popup> find_popup(html::view* v, pal::window_handle h);
// Offers a message taken off the queue to the view's popups, which may rewrite it: presses
// elsewhere close them, mouse input over them goes to the owner window. True when the view took it.
bool filter_popup_message(html::view* v, pal::message& m);
// Moves a mouse message to the view's window, the point mapped through the screen; false when it is
// the view's already.
bool retarget_to_view(html::view* v, pal::message& m);
// The get-message filter that stands for the thread's popup hook: installed with the first popup,
// removed when the last view of the process is gone.
void install_popup_hook();
void remove_popup_hook_when_idle();
bool popup_hook_installed();

}  // namespace mswin
