// html::behavior::numeric_ctl and its two kinds: the numeric inputs "number", "integer" and
// "decimal". The input builds a `caption` (edited by "edit") and, when it has a step, a "plus" and
// a "minus" `button` (each "clickable") inside its element; it keeps the caption's text in step
// with a value normalised by its kind, steps it by buttons, arrow keys and the wheel, clamps it to
// "-min" and "-max", marks the element :invalid or :empty, and posts EDIT_VALUE_CHANGED. The
// parameters are read each time they are needed.
#pragma once

#include <cstdint>

#include "html/behaviors/numeric_value.h"
#include "html/view/ctl.h"
#include "tool/slice.h"
#include "tool/value.h"

namespace html::behavior {

// The origins a numeric input's change event names; a typed change carries the caption's reason.
enum numeric_reason : uint32_t {
  numeric_by_wheel = 0,
  numeric_by_key = 1,
  numeric_by_button = 2,
};

class numeric_ctl : public html::ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::numeric_ctl"); }

  // ---- Kinds
  virtual int value_kind() const { return numeric::kind_auto; }
  // Normalises a numeric value in place by the kind; false, the value left, for any other.
  virtual bool normalize_value(tool::value& v) const { return numeric::normalize(v, value_kind()); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("number"); }
  int control_kind() override { return 3; }
  bool attached(html::view* v, html::element* e) override;
  bool get_intrinsic_width(html::view* v, html::element* e, int32_t& out) override;
  bool is_focusable(html::element*) override { return true; }
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  bool is_empty(html::element*, bool& out) override;
  // A new "value" is shown, normalised by the kind; a new "min" or "max" is checked against the
  // value at once.
  void on_attribute_change(html::view* v, html::element* e, int attribute_id) override;

  // ---- html::event_handler
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  bool on_command(html::view* v, html::element* e, html::event_command& evt) override;
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;

  // ---- The value
  // The parameter ("-value", "-step", "-min", "-max") parsed and normalised by the kind.
  tool::value param(html::element* e, tool::chars name) const;
  // The caption's value printed and parsed again, not normalised: undefined for an empty caption,
  // a string for blanks or words. True when it is a number; false too without a caption.
  bool read_value(html::view* v, html::element* e, tool::value& out);
  // Stores the value as last_value and shows it, normalised, in the caption.
  void show_value(html::view* v, html::element* e, const tool::value& val);
  // Reads the value back and sets :invalid and :empty by it and the bounds.
  void update_validity(html::view* v, html::element* e);
  // One step up or down; false without a numeric step and for an input that is not editable.
  // Posts EDIT_VALUE_CHANGED with the reason when the new value differs from the old.
  bool step(html::view* v, html::element* e, bool up, uint32_t reason);

  // The first caption below the element.
  static html::element* find_caption(html::element* e);

  // The value last shown or read back; undefined until there is one.
  tool::value last_value;

 private:
  // Replaces the element's content by a caption showing the value (and the two buttons).
  void build_content(html::view* v, html::element* e, bool with_buttons, const tool::value& value);
  void post_change(html::view* v, html::element* e, uint32_t reason);
};

class integer_ctl : public numeric_ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::integer_ctl"); }
  tool::chars name() const override { return tool::chars("integer"); }
  int value_kind() const override { return numeric::kind_integer; }
};

class decimal_ctl : public numeric_ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::decimal_ctl"); }
  tool::chars name() const override { return tool::chars("decimal"); }
  int value_kind() const override { return numeric::kind_float; }
};

// Sets the makers of "number", "integer" and "decimal", in that order (with factories of their own
// where the platform registered none).
void register_number_makers();

}  // namespace html::behavior
