// Element state properties (visible, enabled, checked, focus, current, expanded), the caret and
// content positions, the editing behaviour's selection, popups shown from an element, intrinsic sizes, length conversion and editing
// commands. Without a view the state setters change the element's own word only and mark it as
// initialised, so that attaching it later keeps what script set.
#include <cmath>

#include "html/css/length_value.h"
#include "html/css/pixels.h"
#include "html/dom/bookmark.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/layout/layout_factory.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/view.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/name_symbols.h"
#include "vks/bindings/node_class.h"
#include "vks/bindings/selection_class.h"
#include "vks/bindings/xvm.h"
#include "vks/bridge/bridge.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

// The receiver's element: error 6 naming Element for another value, null for a dead wrapper.
html::element* self_element(VM* vm, value self) { return machine(vm)->unwrap_element(self); }

// ---- State properties

value get_is_visible(VM* vm, value self, value) {
  html::element* e = self_element(vm, self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  return bool_value(e->is_visible(v));
}

value get_is_enabled(VM* vm, value self, value) {
  html::element* e = self_element(vm, self);
  if (!e) return UNDEFINED_VALUE;
  uint64_t word = 0;
  e->state_bits(word, true);
  return bool_value(!(word & html::state_disabled));
}

value own_bit(VM* vm, value self, uint64_t bit, bool when_set) {
  html::element* e = self_element(vm, self);
  if (!e) return UNDEFINED_VALUE;
  return bool_value(((e->state & bit) != 0) == when_set);
}

// Without a view: the bits change in the element's own word and the word counts as initialised.
void set_bits_directly(html::element* e, uint64_t set, uint64_t clear) {
  e->state = (e->state | set) & ~clear;
  e->flags |= html::flag_state_initialized;
}

// In a view: set when `on`, else clear, through the element's state operations.
void change_state(html::element* e, html::view* v, uint64_t bits, bool on) {
  tool::handle<html::element> hold(e);
  if (on)
    html::set_state(e, v, bits);
  else
    html::clear_state(e, v, bits);
}

value get_enabled(VM* vm, value self, value) { return own_bit(vm, self, html::state_disabled, false); }

void set_enabled(VM* vm, value self, value val, value) {
  html::element* e = self_element(vm, self);
  if (!e) return;
  if (html::view* v = e->view()) return change_state(e, v, html::state_disabled, !is_true(val));
  if (val == TRUE_VALUE)
    set_bits_directly(e, 0, html::state_disabled);
  else
    set_bits_directly(e, html::state_disabled, 0);
}

value get_checked(VM* vm, value self, value) { return own_bit(vm, self, html::state_checked, true); }

void set_checked(VM* vm, value self, value val, value) {
  html::element* e = self_element(vm, self);
  if (!e) return;
  if (html::view* v = e->view()) return change_state(e, v, html::state_checked, is_true(val));
  if (val == TRUE_VALUE)
    set_bits_directly(e, html::state_checked, html::state_unchecked);
  else
    set_bits_directly(e, html::state_unchecked, html::state_checked);
}

value get_focus(VM* vm, value self, value) { return own_bit(vm, self, html::state_focus, true); }

// The focus moves to the element, or for a falsy value to its parent element; nothing happens
// without a view.
void set_focus(VM* vm, value self, value val, value) {
  html::element* e = self_element(vm, self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return;
  tool::handle<html::element> target = is_true(val) ? e : attached_parent(e);
  if (target) v->set_focus_element(target, 0);
}

value get_current(VM* vm, value self, value) { return own_bit(vm, self, html::state_current, true); }

void set_current(VM* vm, value self, value val, value) {
  html::element* e = self_element(vm, self);
  if (!e) return;
  if (html::view* v = e->view()) return change_state(e, v, html::state_current, is_true(val));
  if (val == TRUE_VALUE)
    set_bits_directly(e, html::state_current, 0);
  else
    set_bits_directly(e, 0, html::state_current);
}

value get_expanded(VM* vm, value self, value) {
  html::element* e = self_element(vm, self);
  if (!e) return UNDEFINED_VALUE;
  if (e->state & html::state_expanded) return TRUE_VALUE;
  if (e->state & html::state_collapsed) return FALSE_VALUE;
  return UNDEFINED_VALUE;
}

// true expands, false collapses, anything else clears both; the pair stays exclusive.
void set_expanded(VM* vm, value self, value val, value) {
  html::element* e = self_element(vm, self);
  if (!e) return;
  constexpr uint64_t both = html::state_expanded | html::state_collapsed;
  uint64_t bit = val == TRUE_VALUE ? html::state_expanded : val == FALSE_VALUE ? html::state_collapsed : 0;
  html::view* v = e->view();
  if (!v) return set_bits_directly(e, bit, both & ~bit);
  tool::handle<html::element> hold(e);
  if (bit)
    html::set_state(e, v, bit);
  else
    html::clear_state(e, v, both);
}

// ---- Positions

value position_of(VM* vm, value self, html::bookmark (*take)(html::element*)) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = self_element(vm, self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  html::ensure_styled(e, v);
  return x->bookmark_to_value(take(e));
}

html::bookmark first_caret(html::element* e) { return e->first_caret_position(); }
html::bookmark last_caret(html::element* e) { return e->last_caret_position(); }
html::bookmark start_of(html::element* e) { return e->start_position(); }
html::bookmark end_of(html::element* e) { return e->end_position(); }

value get_first_caret_pos(VM* vm, value self, value) { return position_of(vm, self, first_caret); }
value get_last_caret_pos(VM* vm, value self, value) { return position_of(vm, self, last_caret); }
value get_start_pos(VM* vm, value self, value) { return position_of(vm, self, start_of); }
value get_end_pos(VM* vm, value self, value) { return position_of(vm, self, end_of); }

// A new Selection object per read over the context of the element's editing behaviour.
value get_selection(VM* vm, value self, value) {
  html::element* e = self_element(vm, self);
  if (!e) return UNDEFINED_VALUE;
  return new_selection_object(machine(vm), editing_selection_of(e));
}

// ---- Popups

int32_t int_arg(VM* vm, int i) {
  value a = arg_at(vm, i);
  if (!is_int(a)) vm->throw_error(err_type_expected, a, "integer");
  return to_int(a);
}

// popup(element): placement 2; (element, placement); (element, x, y): placement 32 at the
// point; (element, placement, x, y): the placement with its top 16 bits set, at the point.
value element_popup(VM* vm, value self, value) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = self_element(vm, self);
  tool::handle<html::element> popup = x->unwrap_element(arg_at(vm, 0));
  int n = argn(vm);
  uint32_t placement = 2;
  gool::geom::point_t<int> pt{0, 0};
  if (n == 2) {
    placement = uint32_t(int_arg(vm, 1));
  } else if (n == 3) {
    placement = 32;
    pt = {int_arg(vm, 1), int_arg(vm, 2)};
  } else if (n >= 4) {
    placement = uint32_t(int_arg(vm, 1)) | 0xFFFF0000u;
    pt = {int_arg(vm, 2), int_arg(vm, 3)};
  }
  html::view* v = e ? e->view() : nullptr;
  if (!popup || !v) return FALSE_VALUE;
  tool::handle<html::view> hold(v);
  v->show_popup(popup, e, 2, placement, pt, 1);
  return TRUE_VALUE;
}

// Closes the popup the element is in: the first element from it upwards in the popup state.
value element_close_popup(VM* vm, value self, value) {
  tool::handle<html::element> e = self_element(vm, self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  for (html::element* at = e; at; at = at->parent())
    if (at->state & html::state_popup) {
      tool::handle<html::view> hold(v);
      v->close_popup(at, true);
      return TRUE_VALUE;
    }
  return FALSE_VALUE;
}

// ---- Sizes and lengths

value element_intrinsic_width_min(VM* vm, value self, value) {
  tool::handle<html::element> e = self_element(vm, self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  return int_value(e->intrinsic_min_width(v));
}

value element_intrinsic_width_max(VM* vm, value self, value) {
  tool::handle<html::element> e = self_element(vm, self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  return int_value(e->intrinsic_max_width(v));
}

// The height at the current width, or at the given width with the current one put back after.
value element_intrinsic_height(VM* vm, value self, value) {
  tool::handle<html::element> e = self_element(vm, self);
  html::view* v = e ? e->view() : nullptr;
  int32_t width = 0;
  if (argn(vm) > 0 && arg_at(vm, 0) != UNDEFINED_VALUE) width = int_arg(vm, 0);
  if (!v) return UNDEFINED_VALUE;
  if (width == 0) return int_value(e->max_content_height(v));
  html::ensure_styled(e, v);
  if (e->ldata->is_shared_default()) return int_value(0);
  int32_t saved = e->ldata->width;
  e->set_width(v, width);
  int32_t height = e->max_content_height(v);
  e->set_width(v, saved);
  return int_value(height);
}

// A length value, or the CSS text of one in a String or symbol; unset for text that is none.
html::length_value length_argument(VM* vm, value len) {
  html::length_value l;
  if (has_tag(len, tag_length)) {
    l = html::length_value(to_int(len), unit_of(len));
  } else if (is_string(len)) {
    l.parse(tool::wchars(string_data(len), string_length(len)), 1);
  } else if (is_name_symbol(len)) {
    tool::wstring text = string_text(len);
    l.parse(text.view(), 1);
  } else {
    vm->throw_error(err_type_expected, len, "length, symbol or string");
  }
  return l;
}

value element_to_pixels(VM* vm, value self, value) {
  static const value height_symbol = symbol_of("height");
  static const value logical_symbol = symbol_of("logical");
  tool::handle<html::element> e = self_element(vm, self);
  html::length_value l = length_argument(vm, arg_at(vm, 0));
  bool vertical = arg_at(vm, 1) == height_symbol;
  bool logical = arg_at(vm, 2) == logical_symbol;
  html::view* v = e ? e->view() : nullptr;
  if (!v || !l.is_set()) return UNDEFINED_VALUE;
  html::pixels px(v, e.ptr(), l);
  double n = vertical ? px.height_pixels() : px.width_pixels();
  if (logical) {
    gool::geom::point_t<int> ppi = v->pixels_per_inch();
    int dpi = vertical ? ppi.y : ppi.x;
    if (dpi > 0) n = n * 96 / dpi;
  }
  return int_value(int32_t(std::lround(n)));
}

// ---- Editing commands

// The command name (a non-empty String) and the value as an engine value; false for an empty
// name.
bool command_arguments(VM* vm, tool::wstring& name, tool::value& data) {
  value n = arg_at(vm, 0);
  if (!is_string(n)) vm->throw_error(err_type_expected, n, "string");
  if (string_length(n) == 0) return false;
  name = tool::wstring(tool::wchars(string_data(n), string_length(n)));
  if (argn(vm) > 1) to_tool_value(data, vm, arg_at(vm, 1), false);
  return true;
}

value element_exec_command(VM* vm, value self, value) {
  tool::handle<html::element> e = self_element(vm, self);
  tool::wstring name;
  tool::value data;
  if (!command_arguments(vm, name, data)) return UNDEFINED_VALUE;
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::view> hold(v);
  html::event_command evt(e, e);
  evt.command_name = name;
  evt.set_data(data);
  return bool_value(html::event_dispatcher(v).send_command_event(e, evt));
}

value element_query_command(VM* vm, value self, value) {
  tool::handle<html::element> e = self_element(vm, self);
  tool::wstring name;
  tool::value data;
  if (!command_arguments(vm, name, data)) return UNDEFINED_VALUE;
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::view> hold(v);
  tool::value result;
  if (!v->query_command(e->document(), e, name.view(), data, result)) return UNDEFINED_VALUE;
  return to_script_value(vm, result);
}

native_method_def method_rows[] = {
    VKS_METHOD("popup", element_popup),
    VKS_METHOD("closePopup", element_close_popup),
    VKS_METHOD("intrinsicWidthMin", element_intrinsic_width_min),
    VKS_METHOD("intrinsicWidthMax", element_intrinsic_width_max),
    VKS_METHOD("intrinsicHeight", element_intrinsic_height),
    VKS_METHOD("toPixels", element_to_pixels),
    VKS_METHOD("execCommand", element_exec_command),
    VKS_METHOD("queryCommand", element_query_command),
    VKS_END_METHODS,
};

native_property_def property_rows[] = {
    VKS_PROPERTY("isVisible", get_is_visible, nullptr),
    VKS_PROPERTY("isEnabled", get_is_enabled, nullptr),
    VKS_PROPERTY("enabled", get_enabled, set_enabled),
    VKS_PROPERTY("checked", get_checked, set_checked),
    VKS_PROPERTY("focus", get_focus, set_focus),
    VKS_PROPERTY("current", get_current, set_current),
    VKS_PROPERTY("expanded", get_expanded, set_expanded),
    VKS_PROPERTY("selection", get_selection, nullptr),
    VKS_PROPERTY("firstCaretPos", get_first_caret_pos, nullptr),
    VKS_PROPERTY("lastCaretPos", get_last_caret_pos, nullptr),
    VKS_PROPERTY("startPos", get_start_pos, nullptr),
    VKS_PROPERTY("endPos", get_end_pos, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

element_rows element_state_rows() { return {method_rows, property_rows}; }

}  // namespace vks
