// html::popup: the window of a popup that shows an element of a view's document. Type 2 when made;
// it holds the root element it shows and the anchor it was opened for, and remembers weakly the
// element that gets the focus back when it closes. The platform popup derives from it and closes
// its native window; a popup without one (headless, tests) closes through its owner view at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "html/dom/dom_types.h"
#include "html/view/iwindow.h"
#include "tool/resource.h"
#include "tool/weak.h"

namespace html {

class view;
struct popup_placement;

// Where a popup window's top-left lies in its view's coordinates: the element's shadow box corner
// (the window shows the element with its outline and shadows).
gool::geom::point_t<int> popup_window_origin(html::view* v, html::element* e);

class popup : public tool::resource, public iwindow {
 public:
  popup();
  ~popup() override;

  tool::chars type_name() const override { return tool::chars("html::popup"); }

  void set_root(html::element* e) override;
  html::element* root() const override;
  void set_anchor(html::element* e) override;
  html::element* anchor() const override;
  void set_return_focus(html::element* e) override;
  // Null once the element is gone.
  html::element* return_focus() const override;

  // Closes the window. The platform popup destroys its native window, whose destruction runs the
  // owner's close_popup_view; without a native window that happens here and now.
  virtual void close_window(html::view* owner);

  // Whether the view's popup operations count this window: window type 2 or the second popup
  // kind 1 (a tool window is not one of them).
  bool of_popup_kind() { return is_popup_kind() || is_second_popup_kind(); }

  // 1 ordinary popup, 2 attached, 3 detached, 4 detached topmost window.
  int32_t popup_kind = 1;

  // The placement the window asks for its screen rectangle, and the request it reads: a caller
  // that moves the popup changes the request and asks for a reposition.
  std::function<gool::geom::rect_t<int>()> place;
  std::shared_ptr<html::popup_placement> placement;
  // Asks the placement again; the platform popup moves its native window to the answer.
  virtual void reposition();
  // The rectangle the placement gave last; empty before the first.
  gool::geom::rect_t<int> placed_rect{0, 0, -1, -1};

  // The repaints of a native popup window: an area in the window's coordinates (or the whole
  // window when `whole`), and an update at once. A popup without a native window answers false,
  // and its owner's window repaints instead.
  virtual bool repaint_window(const gool::geom::rect_t<int>& /*area*/, bool /*whole*/) { return false; }
  virtual bool update_window() { return false; }

 private:
  tool::handle<html::element> root_;
  tool::handle<html::element> anchor_;
  tool::weak_handle<html::element> return_focus_;
};

}  // namespace html
