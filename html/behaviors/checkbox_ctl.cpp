// The check box's states: taken from "checked" at attach, set from values, read back as values,
// and cycled by clicks; the toggle's width from its children's declared widths.
//
// The element model already turns a "checked" attribute into :checked or :unchecked by its truth
// when the element enters a document. A check box reads the attribute by its own table instead
// ("undefined" is mixed on a three-state box, "yes" gives no state), so at its first attach it
// takes a state that is still exactly that one as not yet set; a state written by anyone else, or
// kept from an earlier attach, stays.
#include "html/behaviors/checkbox_ctl.h"

#include <algorithm>

#include "html/behaviors/element_param.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/layout/layout_pixels.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr uint64_t check_bits = html::state_checked | html::state_unchecked;
constexpr uint64_t mixed_bits = html::state_unchecked | html::state_empty;
constexpr int32_t toggle_default_width = 150;

int32_t mixed_id() { return html::attribute_name_to_id(tool::chars("mixed")); }

// What the element model made of "checked": by its truth, or nothing without the attribute.
uint64_t attribute_default_state(html::element* e) {
  if (!e->attributes.has(html::attribute_names::a_checked)) return 0;
  return e->attributes.get_bool(html::attribute_names::a_checked, false) ? html::state_checked
                                                                         : html::state_unchecked;
}

// The check box's own reading of "checked"; `known` is false for no state.
uint64_t attribute_state(const tool::wstring& text, bool tristate, bool& known) {
  known = true;
  if (text.is_empty() || text == tool::wstring(u"true")) return html::state_checked;
  if (tristate) {
    if (text == tool::wstring(u"undefined") || text == tool::wstring(u"null")) return mixed_bits;
  } else if (text == tool::wstring(u"false")) {
    return html::state_unchecked;
  }
  known = false;
  return 0;
}

}  // namespace

bool checkbox::is_tristate(html::element* e) { return e->attributes.has(mixed_id()); }

bool checkbox::attached(html::view* v, html::element* e) {
  abutton::attached(v, e);
  bool owned = (e->extra_flags & html::extra_flag_check_state_owned) != 0;
  e->extra_flags |= html::extra_flag_check_state_owned;
  uint64_t held = e->state & check_bits;
  if (held && (owned || held != attribute_default_state(e))) return true;
  tool::wstring text;
  uint64_t before = e->state;
  e->state &= ~(check_bits | html::state_empty);
  if (e->attributes.get_to(html::attribute_names::a_checked, text)) {
    bool known = false;
    uint64_t bits = attribute_state(text, is_tristate(e), known);
    if (known) e->state |= bits;
  }
  if (e->state != before && v) e->restyle_now(v);
  return true;
}

bool checkbox::set_value(html::view* v, html::element* e, const tool::value& val) {
  tool::handle<html::element> hold(e);
  if (!val.is_string()) {
    if (is_tristate(e) && (val.is_undefined() || val.is_null())) {
      html::set_state(e, v, html::state_empty);
      html::clear_state(e, v, check_bits);
    } else {
      html::clear_state(e, v, html::state_empty);
      html::set_state(e, v, val.get_bool() ? html::state_checked : html::state_unchecked);
    }
    return true;
  }
  // A string always picks checked or unchecked: :empty goes, or a three-state box would read as
  // mixed (null) whatever the string.
  tool::wstring own = html::get_element_param(e, tool::chars("-value"));
  html::clear_state(e, v, html::state_empty);
  html::set_state(e, v, val.get_string() == own ? html::state_checked : html::state_unchecked);
  return true;
}

bool checkbox::get_value(html::view*, html::element* e, tool::value& out) {
  if (is_tristate(e) && (e->state & html::state_empty)) {
    out = tool::value::make_null();
  } else if (e->state & html::state_checked) {
    if (!e->typed_value_attribute(out)) out = tool::value(true);
  } else if (e->state & html::state_unchecked) {
    out = e->attributes.has(html::attribute_names::a_value) ? tool::value() : tool::value(false);
  }
  return true;
}

bool checkbox::is_empty(html::element* e, bool& out) {
  out = is_tristate(e) && (e->state & html::state_empty);
  return true;
}

bool checkbox::do_click(html::view* v, html::element* e, html::element* source, bool by_mouse) {
  tool::handle<html::element> hold(e);
  if (is_tristate(e)) {
    if (e->state & html::state_empty) {
      html::clear_state(e, v, html::state_empty);
      html::set_state(e, v, html::state_checked);
    } else if (e->state & html::state_checked) {
      html::clear_state(e, v, html::state_empty);
      html::set_state(e, v, html::state_unchecked);
    } else {
      html::set_state(e, v, html::state_empty);
      html::clear_state(e, v, check_bits);
    }
  } else {
    bool was_checked = (e->state & html::state_checked) != 0;
    html::set_state(e, v, html::state_empty);
    html::set_state(e, v, was_checked ? html::state_unchecked : html::state_checked);
  }
  if (v) v->refresh_area(e, button_repaint_box(v, e));
  post_button_event(v, source, e, html::BUTTON_STATE_CHANGED, click_by_keyboard);
  return abutton::do_click(v, e, source, by_mouse);
}

bool toggle::get_intrinsic_width(html::view* v, html::element* e, int32_t& out) {
  int32_t widest = 0;
  for (html::element* c = e->first_element_child(); c; c = c->next_element_sibling()) {
    int32_t w = html::layout_px::zero_if_unset(c->declared_width(v, 0));
    int32_t extra = c->declared_width_extra(v);
    if (extra != html::layout_px::not_set) w += extra;
    widest = std::max(widest, w);
  }
  out = widest == 0 ? toggle_default_width : widest;
  return true;
}

}  // namespace html::behavior
