// html::behavior::scrollbar_ctl: the stand-alone scroll bar behind "scroll-bar". One bar fills the
// element's box. Free-standing it keeps its own range and position (script sets and reads them)
// and its commands go out as scroll events of the element; bound to the element its "-for"
// parameter names, its bar stands in for that element's own bar on its axis, so content with
// overflow hidden-scroll can be scrolled from a bar placed anywhere.
#pragma once

#include <cstdint>

#include "html/layout/scrollbar.h"
#include "html/view/ctl.h"
#include "tool/handle.h"

namespace html::behavior {

// The bar a control embeds: the element it stands in for leaves it alone.
class control_scrollbar : public html::scrollbar {
 public:
  using html::scrollbar::scrollbar;
  tool::chars type_name() const override { return tool::chars("html::behavior::control_scrollbar"); }
  bool is_embedded() const override { return true; }
};

class scrollbar_ctl : public html::ctl {
 public:
  scrollbar_ctl();
  ~scrollbar_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::scrollbar_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("scroll-bar"); }
  int control_kind() override { return 18; }
  vom_passport_t* asset_get_passport() override;
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  void on_style_reset(html::element* e) override;
  bool on_size(html::view* v, html::element* e) override;
  bool get_intrinsic_width(html::view* v, html::element* e, int32_t& out) override;
  bool get_intrinsic_height(html::view* v, html::element* e, int32_t& out) override;
  bool draw_content(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;

  // ---- html::event_handler
  bool on_scroll(html::view* v, html::element* e, html::event_scroll& evt) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;

  // ---- Script: false when not attached or the element has no view.
  bool set_values(int32_t position, int32_t min, int32_t max, int32_t page, int32_t step);
  bool set_position(int32_t position);

  html::element* element() const { return element_; }
  html::element* buddy_element() const { return buddy.ptr(); }

  tool::handle<control_scrollbar> bar;
  html::element* element_ = nullptr;  // not counted: the element owns the control
  bool overscroll = false;
  tool::handle<html::element> buddy;
  bool dispatching = false;

 private:
  void bind(html::view* v, html::element* to);
  // Puts the bar into the buddy's slot on the control's axis.
  void lend_bar();
  // The bar's rectangle over the element's box, laid out.
  void fill_element(html::view* v);
  html::view* view_of() const;
};

// The maker set for "scroll-bar".
tool::handle<html::ctl> make_scrollbar(html::element* e);
// Sets the maker of "scroll-bar" (with a factory of its own where the platform registered none).
void register_scrollbar_maker();

}  // namespace html::behavior
