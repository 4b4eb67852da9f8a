// The property table of the script class Event: 44 rows in their published order. Every getter
// reads the receiving window's current event and answers undefined outside a delivery, or for an
// event of another group where its row names one; setters then do nothing. Setters change the
// event in place, so later handlers and the engine's default handling see the change.
#include "vks/bindings/event_properties.h"

#include <cstdint>
#include <utility>

#include "gool/cursor.h"
#include "html/css/keyword_values.h"
#include "html/dom/element.h"
#include "html/view/clipboard_data.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "tool/value.h"
#include "vks/bindings/event_access.h"
#include "html/view/view.h"
#include "vks/bridge/bridge.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

// ---- Shared readers

// The current event when its group is `group` (0: any group).
html::event* event_in(VM* vm, value self, uint32_t group = 0) {
  html::event* e = current_event(vm, self);
  if (!e || (group && e->group() != group)) return nullptr;
  return e;
}

// A button word with the unset markers read as no buttons.
uint32_t button_word(html::event* e) {
  uint32_t b = e->buttons();
  return b == 0x80000000u || b == 0x80000001u ? 0 : b;
}

value key_bit(VM* vm, value self, uint32_t bit) {
  html::event* e = event_in(vm, self);
  if (!e) return UNDEFINED_VALUE;
  return bool_value((e->keyboard_state() & bit) != 0);
}

value signed_int(int32_t v) { return int_value(v); }

// The top element of the target's tree: the element whose view origin xRoot and yRoot are
// measured from.
html::element* root_above(html::element* e) {
  while (e && e->parent()) e = e->parent();
  return e;
}

// ---- Phase, buttons and keys

value get_sinking(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? bool_value(e->is_sinking()) : UNDEFINED_VALUE;
}

value get_buttons(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? int_value(int32_t(button_word(e))) : UNDEFINED_VALUE;
}

value get_key_code(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? int_value(int32_t(e->key_code())) : UNDEFINED_VALUE;
}

void set_key_code(VM* vm, value self, value v, value) {
  auto* key = html::event_cast<html::event_key>(event_in(vm, self, html::HANDLE_KEY));
  if (!key) return;
  if (is_int(v)) {
    key->key = uint32_t(to_int(v));
  } else if (is_string(v) && string_length(v) >= 1) {
    key->key = string_data(v)[0];
  } else {
    vm->throw_error(err_type_expected, v, "only Integer or String(1)");
  }
}

value get_ctrl_key(VM* vm, value self, value) { return key_bit(vm, self, 1); }
value get_shift_key(VM* vm, value self, value) { return key_bit(vm, self, 2); }
value get_alt_key(VM* vm, value self, value) { return key_bit(vm, self, 4); }
value get_is_touch(VM* vm, value self, value) { return key_bit(vm, self, 0x40); }
value get_command_key(VM* vm, value self, value) { return key_bit(vm, self, 0x10); }
value get_extended_key(VM* vm, value self, value) { return key_bit(vm, self, 0x20); }

value get_main_button(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? bool_value((button_word(e) & 1) != 0) : UNDEFINED_VALUE;
}

value get_prop_button(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? bool_value((button_word(e) & 2) != 0) : UNDEFINED_VALUE;
}

// ---- Elements, code word and group

value get_target(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  if (!e) return UNDEFINED_VALUE;
  return e->target ? element_value(vm, e->target.ptr()) : NULL_VALUE;
}

value get_type(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? int_value(int32_t(e->code_word)) : UNDEFINED_VALUE;
}

value get_group(VM* vm, value self, value) {
  html::view* view = nullptr;
  if (!current_event(vm, self, &view)) return UNDEFINED_VALUE;
  return current_group_name(view);
}

value get_source(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  if (!e) return UNDEFINED_VALUE;
  html::element* s = e->source();
  return s ? element_value(vm, s) : NULL_VALUE;
}

void set_source(VM* vm, value self, value v, value) {
  html::event* e = event_in(vm, self);
  if (!e) return;
  if (v == NULL_VALUE) {
    e->set_source(nullptr);
    return;
  }
  bool is_element = false;
  html::element* s = element_argument(vm, v, is_element);
  if (!is_element) vm->throw_error(err_type_expected, v, "Element");
  if (!s) vm->throw_error(err_type_expected, v, "only Element or null");
  e->set_source(s);
}

value get_reason(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? int_value(int32_t(html::normalized_reason(e->reason()))) : UNDEFINED_VALUE;
}

void set_reason(VM* vm, value self, value v, value) {
  html::event* e = event_in(vm, self);
  if (!e) return;
  if (!is_int(v)) vm->throw_error(err_type_expected, v, "integer");
  e->set_reason(uint32_t(to_int(v)));
}

value get_data(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? to_script_value(vm, e->data()) : UNDEFINED_VALUE;
}

void set_data(VM* vm, value self, value v, value) {
  html::event* e = event_in(vm, self);
  if (!e) return;
  tool::value data;
  to_tool_value(data, vm, v, false);
  e->set_data(data);
}

// ---- Wheel and positions

value get_wheel_delta(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  if (!e || e->code() != html::MOUSE_WHEEL) return UNDEFINED_VALUE;
  return float_value(e->wheel_delta());
}

value get_wheel_deltas(VM* vm, value self, value) {
  html::event* e = event_in(vm, self, html::HANDLE_MOUSE);
  if (!e || e->code() != html::MOUSE_WHEEL) return UNDEFINED_VALUE;
  uint32_t word = e->buttons();
  double horizontal = double(int16_t(word >> 16)), vertical = double(int16_t(word & 0xFFFF));
  // Shift turns a vertical wheel into a horizontal one.
  if (e->keyboard_state() & 2) std::swap(horizontal, vertical);
  return make_value_list2(vm, float_value(horizontal), float_value(vertical));
}

value get_x(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? signed_int(e->position().x) : UNDEFINED_VALUE;
}

value get_y(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? signed_int(e->position().y) : UNDEFINED_VALUE;
}

gool::geom::point_t<int> root_origin(html::view* view, html::event* e) {
  html::element* root = root_above(e->target.ptr());
  if (!root) return {0, 0};
  return root->local_to_view(view, {0, 0});
}

value get_x_root(VM* vm, value self, value) {
  html::view* view = nullptr;
  html::event* e = current_event(vm, self, &view);
  if (!e) return UNDEFINED_VALUE;
  return signed_int(e->view_position().x - root_origin(view, e).x);
}

value get_y_root(VM* vm, value self, value) {
  html::view* view = nullptr;
  html::event* e = current_event(vm, self, &view);
  if (!e) return UNDEFINED_VALUE;
  return signed_int(e->view_position().y - root_origin(view, e).y);
}

value get_x_view(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? signed_int(e->view_position().x) : UNDEFINED_VALUE;
}

value get_y_view(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? signed_int(e->view_position().y) : UNDEFINED_VALUE;
}

value get_x_screen(VM* vm, value self, value) {
  html::view* view = nullptr;
  html::event* e = current_event(vm, self, &view);
  if (!e) return UNDEFINED_VALUE;
  return signed_int(e->view_position().x + view->screen_origin().x);
}

value get_y_screen(VM* vm, value self, value) {
  html::view* view = nullptr;
  html::event* e = current_event(vm, self, &view);
  if (!e) return UNDEFINED_VALUE;
  return signed_int(e->view_position().y + view->screen_origin().y);
}

value get_scroll_pos(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? signed_int(e->scroll_position()) : UNDEFINED_VALUE;
}

// ---- Cancel, icon and dragging

value get_cancel(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? bool_value((e->code_word & html::EVENT_REFUSED) != 0) : UNDEFINED_VALUE;
}

// Only a truthy value writes: the flag is never cleared.
void set_cancel(VM* vm, value self, value v, value) {
  html::event* e = event_in(vm, self);
  if (e && to_boolean(v) == TRUE_VALUE) e->code_word |= html::EVENT_REFUSED;
}

value get_is_on_icon(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? bool_value(e->is_on_icon()) : UNDEFINED_VALUE;
}

value get_dragging(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  if (!e) return UNDEFINED_VALUE;
  if (auto* mouse = html::event_cast<html::event_mouse>(e))
    return mouse->dragging ? element_value(vm, mouse->dragging.ptr()) : NULL_VALUE;
  if (auto* exchange = html::event_cast<html::event_exchange>(e))
    return to_script_value(vm, exchange->data_value());
  return UNDEFINED_VALUE;
}

void set_dragging(VM* vm, value self, value v, value) {
  auto* mouse = html::event_cast<html::event_mouse>(event_in(vm, self, html::HANDLE_MOUSE));
  if (!mouse) return;
  bool is_element = false;
  html::element* d = element_argument(vm, v, is_element);
  if (!is_element) vm->throw_error(err_type_expected, v, "Element");
  if (d) mouse->dragging = d;
}

value get_dragging_mode(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  uint32_t mode = 0;
  if (!e || !e->get_drag_mode(mode)) return UNDEFINED_VALUE;
  return int_value(int32_t(mode));
}

void set_dragging_mode(VM* vm, value self, value v, value) {
  html::event* e = event_in(vm, self);
  if (e && is_int(v)) e->set_drag_mode(uint32_t(to_int(v)));
}

value get_dragging_data_type(VM* vm, value self, value) {
  auto* exchange = html::event_cast<html::event_exchange>(event_in(vm, self, html::HANDLE_EXCHANGE));
  if (!exchange) return UNDEFINED_VALUE;
  html::clipboard::item* first = exchange->exchange_data ? exchange->exchange_data->first_item() : nullptr;
  return first ? clipboard_kind_symbol(first->kind) : NULL_VALUE;
}

// ---- Gestures and scrolling

value get_delta_x(VM* vm, value self, value) {
  auto* g = html::event_cast<html::event_gesture>(event_in(vm, self, html::HANDLE_GESTURE));
  return g ? int_value(g->delta_x) : UNDEFINED_VALUE;
}

value get_delta_y(VM* vm, value self, value) {
  auto* g = html::event_cast<html::event_gesture>(event_in(vm, self, html::HANDLE_GESTURE));
  return g ? int_value(g->delta_y) : UNDEFINED_VALUE;
}

value get_delta_v(VM* vm, value self, value) {
  auto* g = html::event_cast<html::event_gesture>(event_in(vm, self, html::HANDLE_GESTURE));
  return g ? float_value(g->delta_value) : UNDEFINED_VALUE;
}

value get_scroll_axis(VM* vm, value self, value) {
  html::event* e = event_in(vm, self, html::HANDLE_SCROLL);
  if (!e) return UNDEFINED_VALUE;
  return symbol_of(e->is_vertical() ? "vertical" : "horizontal");
}

// ---- Results, commands, cursor and device

value get_result(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  return e ? to_script_value(vm, e->result()) : UNDEFINED_VALUE;
}

void set_result(VM* vm, value self, value v, value) {
  html::event* e = event_in(vm, self);
  if (!e) return;
  tool::value result;
  to_tool_value(result, vm, v, false);
  e->set_result(result);
}

value get_command(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  if (!e) return UNDEFINED_VALUE;
  tool::wstring name = e->command();
  return vm->new_string(name.c_str(), name.length());
}

value get_cursor(VM*, value, value) { return UNDEFINED_VALUE; }

// A cursor name, as the CSS `cursor` value takes it, resolved against the view's document.
void set_cursor(VM* vm, value self, value v, value) {
  html::view* view = nullptr;
  auto* mouse = html::event_cast<html::event_mouse>(current_event(vm, self, &view));
  if (!mouse) return;
  tool::wstring name;
  if (is_string(v)) {
    name = tool::wstring(string_data(v), string_length(v));
  } else if (is_symbol(v)) {
    std::u16string text = symbol_name(v);
    name = tool::wstring(text.data(), text.size());
  } else {
    vm->throw_error(err_type_expected, v, "String, cursor name");
  }
  tool::value names[] = {tool::value(name)};
  tool::handle<gool::cursor> found;
  if (html::parse_cursor(view->current_document(), found, tool::slice<tool::value>(names, 1)) && found)
    mouse->cursor = found;
}

value get_device(VM* vm, value self, value) {
  html::event* e = event_in(vm, self);
  if (!e) return UNDEFINED_VALUE;
  static const char* const names[] = {nullptr, "keyboard", "mouse", "touch", "pen", "touchpad"};
  uint32_t device = e->device();
  return device >= 1 && device <= 5 ? symbol_of(names[device]) : UNDEFINED_VALUE;
}

native_property_def rows[] = {
    VKS_PROPERTY("sinking", get_sinking, nullptr),
    VKS_PROPERTY("buttons", get_buttons, nullptr),
    VKS_PROPERTY("keyCode", get_key_code, set_key_code),
    VKS_PROPERTY("ctrlKey", get_ctrl_key, nullptr),
    VKS_PROPERTY("shiftKey", get_shift_key, nullptr),
    VKS_PROPERTY("altKey", get_alt_key, nullptr),
    VKS_PROPERTY("isTouch", get_is_touch, nullptr),
    VKS_PROPERTY("shortcutKey", get_ctrl_key, nullptr),
    VKS_PROPERTY("commandKey", get_command_key, nullptr),
    VKS_PROPERTY("extendedKey", get_extended_key, nullptr),
    VKS_PROPERTY("mainButton", get_main_button, nullptr),
    VKS_PROPERTY("propButton", get_prop_button, nullptr),
    VKS_PROPERTY("target", get_target, nullptr),
    VKS_PROPERTY("type", get_type, nullptr),
    VKS_PROPERTY("group", get_group, nullptr),
    VKS_PROPERTY("source", get_source, set_source),
    VKS_PROPERTY("owner", get_source, set_source),
    VKS_PROPERTY("reason", get_reason, set_reason),
    VKS_PROPERTY("flags", get_reason, set_reason),
    VKS_PROPERTY("data", get_data, set_data),
    VKS_PROPERTY("wheelDelta", get_wheel_delta, nullptr),
    VKS_PROPERTY("wheelDeltas", get_wheel_deltas, nullptr),
    VKS_PROPERTY("x", get_x, nullptr),
    VKS_PROPERTY("y", get_y, nullptr),
    VKS_PROPERTY("xRoot", get_x_root, nullptr),
    VKS_PROPERTY("yRoot", get_y_root, nullptr),
    VKS_PROPERTY("xView", get_x_view, nullptr),
    VKS_PROPERTY("yView", get_y_view, nullptr),
    VKS_PROPERTY("xScreen", get_x_screen, nullptr),
    VKS_PROPERTY("yScreen", get_y_screen, nullptr),
    VKS_PROPERTY("scrollPos", get_scroll_pos, nullptr),
    VKS_PROPERTY("cancel", get_cancel, set_cancel),
    VKS_PROPERTY("isOnIcon", get_is_on_icon, nullptr),
    VKS_PROPERTY("dragging", get_dragging, set_dragging),
    VKS_PROPERTY("draggingMode", get_dragging_mode, set_dragging_mode),
    VKS_PROPERTY("draggingDataType", get_dragging_data_type, nullptr),
    VKS_PROPERTY("deltaX", get_delta_x, nullptr),
    VKS_PROPERTY("deltaY", get_delta_y, nullptr),
    VKS_PROPERTY("deltaV", get_delta_v, nullptr),
    VKS_PROPERTY("scrollAxis", get_scroll_axis, nullptr),
    VKS_PROPERTY("result", get_result, set_result),
    VKS_PROPERTY("command", get_command, nullptr),
    VKS_PROPERTY("cursor", get_cursor, set_cursor),
    VKS_PROPERTY("device", get_device, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

native_property_def* event_class_properties() { return rows; }

}  // namespace vks
