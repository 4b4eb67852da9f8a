// html::behavior::windowed_element ("windowed"): the element is shown in a window of its own that
// the view makes for it over the element's place on the screen, so that it can overlap other
// windows. The element keeps its place in the layout; its parent window does not paint it, only
// its own window does. The window is closed when the behaviour goes.
#pragma once

#include "html/view/ctl.h"
#include "html/view/popup.h"
#include "tool/handle.h"

namespace html::behavior {

class windowed_element : public html::ctl {
 public:
  // The window kind and placement mode of an element window.
  static constexpr int window_kind = 3;
  static constexpr int window_mode = 5;

  tool::chars type_name() const override { return tool::chars("html::behavior::windowed_element"); }
  tool::chars name() const override { return tool::chars("windowed"); }
  // Sets the element's "windowed" flag and makes its window, placed on the border box in screen
  // coordinates; always true (without a window the element is only flagged).
  bool attached(html::view* v, html::element* e) override;
  // Clears the flag and closes the window.
  void detached(html::view* v, html::element* e) override;

  // The layers are drawn only when the element's own window paints it (the element is the
  // surface's root); everywhere else they are skipped.
  bool draw_background(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool draw_content(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool draw_foreground(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool draw_outline(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;

  tool::handle<html::popup> window;

 private:
  static bool skipped(html::element* e, gool::graphics* g);
};

// Sets the maker of "windowed".
void register_windowed_element_maker();

}  // namespace html::behavior
