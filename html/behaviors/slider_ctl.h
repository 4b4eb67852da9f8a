// html::behavior::slider_ctl: the slider behind "slider". It keeps a value inside a range
// (slider_range), moves it by keys, wheel, mouse drag and touch pan, and shows it three ways: the
// runtime style property "slider-position" of its element (which the style sheets' knob rules
// read), the knob's "value" attribute and the text of an optional buddy element. The style places
// and draws the knob; the control only says where it goes.
#pragma once

#include <cstdint>

#include "html/behaviors/slider_range.h"
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "tool/string.h"
#include "tool/value.h"
#include "tool/weak.h"

namespace html::behavior {

// Step kinds: small steps, pages and the ends; negative kinds go down.
enum slider_step : int {
  step_small = 1,
  step_page = 2,
  step_end = 3,
};

class slider_ctl : public html::ctl {
 public:
  // Reads the bounds, step and value of the element; float mode is fixed here for the control's
  // life.
  explicit slider_ctl(html::element* e);
  tool::chars type_name() const override { return tool::chars("html::behavior::slider_ctl"); }

  // The attribute parsed as an int, float or length; undefined for anything else or when absent.
  static tool::value get_numeric_attr(html::element* e, int attribute_id);

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("slider"); }
  int control_kind() override { return 15; }
  vom_passport_t* asset_get_passport() override;
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool on_size(html::view* v, html::element* e) override;
  void on_attribute_change(html::view* v, html::element* e, int attribute_id) override;
  // Places the knob, then lets normal background painting go on.
  bool draw_background(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool is_focusable(html::element* e) override;
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  bool set_text(html::view* v, html::element* e, tool::wchars text) override;

  // ---- html::event_handler
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  bool on_gesture(html::view* v, html::element* e, html::event_gesture& evt) override;

  // ---- The value
  // Normalises and stores v; false when it did not change (and force is false). Otherwise updates
  // the knob's "value", the buddy's text and the knob's place, and repaints.
  bool set_slider_value(html::view* v, float value, bool force);
  // Moves the value by a step kind (slider_step, negated to go down); sends the change event when
  // the value changed.
  void step(html::view* v, int kind, bool by_mouse);
  // Sets the value from a pointer position along the slider's axis (element coordinates).
  void drag_to(html::view* v, int32_t position);
  // The value as the script reads it: undefined when not set, an int in integer mode.
  tool::value value_of(float f) const;
  // Sets the bounds (and the step, or none) and normalises the value; no repaint.
  void set_range(float min, float max, float step);

  bool is_vertical() const;
  // A horizontal slider of a right-to-left element.
  bool is_rtl() const;
  // The knob found at attachment while it is still the element's child; null otherwise.
  html::element* knob() const;
  html::element* element() const { return self_.ptr(); }
  // The knob's offset last given to the style, or none.
  int32_t placed_offset() const { return placed_; }

  slider_range range;
  bool dragging = false;
  int32_t knob_tag = 0;
  tool::wstring buddy;

 private:
  void notify_state_changed(html::view* v, bool by_mouse);
  void notify_click(html::view* v, bool by_mouse);
  void refresh(html::view* v);
  bool on_knob(html::view* v, html::event_mouse& evt) const;
  // Reads one of the four numeric attributes into its field.
  void read_field(html::element* e, int attribute_id);

  tool::weak_handle<html::element> self_;
  tool::weak_handle<html::element> knob_;
  int32_t placed_ = INT32_MIN;
};

// The maker set for "slider".
tool::handle<html::ctl> make_slider(html::element* e);
// Sets the maker of "slider" (with a factory of its own where the platform registered none), and
// registers the runtime style property the knob rules read.
void register_slider_maker();

}  // namespace html::behavior
