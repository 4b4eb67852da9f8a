// The View methods over the window and its document: close, load, the message-pump step, update,
// media variables, the cursor, the tray icon, focus navigation, activation, nodes by uid and the
// inspector's element details.
#include <string>

#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/media_vars.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"
#include "tool/url.h"
#include "vks/bindings/view_rows.h"
#include "vks/bindings/view_window.h"
#include "vks/bridge/bridge.h"
#include "vks/globals/stream_class.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vm.h"

namespace vks::view_natives {

namespace {

// Print views are the only views that are not windows.
bool is_window_view(xview& v) { return v.window_type != html::WINDOW_TYPE_PRINT; }

value dictionary_object(VM* vm, const html::media_var_map& vars) {
  tool::value map = tool::value::make_map();
  for (const auto& p : vars) map.set_item(tool::value::make_string(tool::wstring(p.key.view())), p.value);
  return to_script_value(vm, map);
}

tool::string utf8_name(value s) { return tool::string(tool::wchars(string_data(s), string_length(s))); }

}  // namespace

// close([value]): the value becomes the close result and the window is asked to close.
value close(VM* vm, value self, value) {
  need_view_receiver(machine(vm), self);
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v || !is_window_view(*v)) return UNDEFINED_VALUE;
  v->return_value.set(argn(vm) > 0 ? arg_at(vm, 0) : UNDEFINED_VALUE);
  v->window_ops().request_close(*v);
  return UNDEFINED_VALUE;
}

// load(url | stream[, async]): a new document for the view.
value load(VM* vm, value self, value) {
  need_view_receiver(machine(vm), self);
  value source = arg_at(vm, 0);
  stream* s = is_stream_object(source) ? stream_of(vm, source) : nullptr;
  if (!is_string(source) && !(s && s->is_string_stream()))
    vm->throw_error(err_type_expected, source, "source is neither url:string nor in-memory stream");
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return FALSE_VALUE;
  html::document* d = v->current_document();
  tool::string base = d ? d->html::element::base_url() : tool::string();
  if (is_string(source)) {
    tool::string escaped = tool::url::escape(tool::wchars(string_data(source), string_length(source)));
    tool::string url = html::combine_url(base.view(), escaped.view());
    return bool_value(v->load_url(url.view()));
  }
  const char16_t* name = s->name();
  tool::string relative =
      tool::url::escape(tool::wchars(name ? name : u"", name ? std::char_traits<char16_t>::length(name) : 0));
  tool::handle<html::request> rq(
      new html::request(html::combine_url(base.view(), relative.view()).view(), html::DATA_HTML));
  rq->method = 5;
  tool::array<uint8_t> bytes = s->read_all_bytes();
  rq->data = tool::array<tool::byte>(tool::bytes(bytes.head(), bytes.size()));
  tool::handle<html::request> held = rq;
  bool loaded = v->load_document(rq);
  v->on_request_done(held);
  return bool_value(loaded);
}

value select_printer(VM*, value, value) { return UNDEFINED_VALUE; }

// doEvent([mode]): one step of the message pump; a failed step ends the running script.
value do_event(VM* vm, value self, value) {
  static const value modes[] = {symbol_of("wait"), symbol_of("nowait"), symbol_of("all"), symbol_of("untilMouseUp"),
                                symbol_of("onlyIO")};
  need_view_receiver(machine(vm), self);
  tool::handle<xview> v = closed_check(vm, self);
  int mode = 0;
  value which = arg_at(vm, 0);
  for (int i = 0; i < 5; ++i)
    if (which == modes[i]) mode = i;
  bool flag = true;
  if (!v->window_ops().pump_step(*v, mode, flag)) throw script_exception{err_exit};
  return bool_value(flag);
}

// update([paint]): visibility re-checked; then painted now, or the queued updates processed.
value update(VM* vm, value self, value) {
  need_view_receiver(machine(vm), self);
  tool::handle<xview> v = closed_check(vm, self);
  bool shown = v->is_shown();
  if (v->shown_state == 255 || bool(v->shown_state) != shown) {
    v->shown_state = shown ? 1 : 0;
    v->animation_switch(shown);
    if (shown) v->refresh();
  }
  if (argn(vm) > 0 && to_boolean(arg_at(vm, 0)) == TRUE_VALUE)
    v->update_now();
  else
    v->process_updates();
  return UNDEFINED_VALUE;
}

// mediaVars([object[, clear]]): the view's variables, or the process-wide ones for any other
// receiver.
value media_vars(VM* vm, value self, value) {
  tool::handle<xview> v = view_or_null(vm, self);
  value what = arg_at(vm, 0);
  if (is_object(what)) {
    tool::value map;
    to_tool_value(map, vm, what, true);
    bool clear = argn(vm) > 1 && to_boolean(arg_at(vm, 1)) == TRUE_VALUE;
    if (v)
      html::set_view_media_vars(v, map, clear, true);
    else
      html::set_media_vars(map, clear);
    return UNDEFINED_VALUE;
  }
  return dictionary_object(vm, v ? v->media_vars_of() : html::process_media_vars());
}

// mediaVar(name[, value]): one variable of the view, made when absent.
value media_var(VM* vm, value self, value) {
  need_view_receiver(machine(vm), self);
  tool::handle<xview> v = closed_check(vm, self);
  value name = arg_at(vm, 0);
  if (!is_string(name)) vm->throw_error(err_type_expected, name, "String");
  tool::string key = utf8_name(name);
  if (argn(vm) > 1) {
    tool::value val;
    to_tool_value(val, vm, arg_at(vm, 1), true);
    v->media_vars_of()[key] = val;
    html::reevaluate_media(v, true);
    return UNDEFINED_VALUE;
  }
  return to_script_value(vm, v->media_vars_of()[key]);
}

// cursorLocation(): (x, y) of the pointer in client coordinates.
value cursor_location(VM* vm, value self, value) {
  need_view_receiver(machine(vm), self);
  tool::handle<xview> v = closed_check(vm, self);
  gool::geom::point_t<int> at = v->cursor_position();
  return make_value_list2(vm, int_value(at.x), int_value(at.y));
}

// trayIcon({image, text} | #remove | #place).
value tray_icon(VM* vm, value self, value) {
  static const value remove = symbol_of("remove"), place = symbol_of("place");
  need_view_receiver(machine(vm), self);
  tool::handle<xview> v = closed_check(vm, self);
  value what = arg_at(vm, 0);
  if (what == remove) {
    v->remove_tray_icon();
    return TRUE_VALUE;
  }
  if (what == place) {
    gool::geom::rect_t<int> r;
    if (!v->tray_icon_location(r)) return FALSE_VALUE;
    return make_value_list4(vm, int_value(r.left), int_value(r.top), int_value(r.width()), int_value(r.height()));
  }
  if (!is_object(what)) return FALSE_VALUE;
  protector_t hold(vm, what);
  // The picture comes with the Image class; until then only the tooltip text is read.
  value text = UNDEFINED_VALUE;
  object_get_prop(vm, &what, symbol_of("text"), &text);
  if (text == UNDEFINED_VALUE || text == NULL_VALUE || text == VOID_VALUE) return FALSE_VALUE;
  value s = to_string_value(vm, text);
  tool::wstring tip(tool::wchars(string_data(s), string_length(s)));
  return bool_value(v->set_tray_icon(nullptr, tip.view()));
}

// focusable(direction[, from]): the element focus navigation would reach; the focus stays.
value focusable(VM* vm, value self, value) {
  static const value next = symbol_of("next"), prior = symbol_of("prior"), first = symbol_of("first"),
                     last = symbol_of("last");
  need_view_receiver(machine(vm), self);
  tool::handle<xview> v = closed_check(vm, self);
  value dir = arg_at(vm, 0);
  int kind = dir == next ? 0 : dir == prior ? 1 : dir == first ? 8 : dir == last ? 9 : -1;
  if (kind < 0) vm->throw_error(err_bad_value, dir);
  html::element* from = argn(vm) > 1 ? machine(vm)->element_of(arg_at(vm, 1)) : nullptr;
  bool wrapped = false;
  html::element* e = v->focus_candidate(kind, from, wrapped);
  return e ? machine(vm)->wrap_element(e) : NULL_VALUE;
}

// activate([#toFront]).
value activate(VM* vm, value self, value) {
  static const value to_front = symbol_of("toFront");
  need_view_receiver(machine(vm), self);
  tool::handle<xview> v = closed_check(vm, self);
  v->window_ops().activate(*v, arg_at(vm, 0) == to_front);
  return TRUE_VALUE;
}

// getNodeByUID(uid): the node of the document with that id, or null.
value get_node_by_uid(VM* vm, value self, value) {
  need_view_receiver(machine(vm), self);
  int32_t uid = 0;
  get_args(vm, "**i", &uid);
  tool::handle<xview> v = view_or_null(vm, self);
  html::document* d = v ? v->current_document() : nullptr;
  html::node* n = d ? d->find_by_uid(uid) : nullptr;
  return n ? machine(vm)->wrap_node(n) : NULL_VALUE;
}

// getElementDetails(element): the inspector's view of a live element.
value get_element_details(VM* vm, value self, value) {
  need_view_receiver(machine(vm), self);
  tool::handle<xview> v = view_or_null(vm, self);
  html::element* e = machine(vm)->element_of(arg_at(vm, 0));
  if (!v || !e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  tool::value rules, used;
  e->applied_style_rules(v, rules);
  e->used_style_properties(v, used);
  tool::value attributes = tool::value::make_map();
  for (size_t i = 0; i < e->attributes.size(); ++i) {
    const html::attribute_entry& a = e->attributes.item(ptrdiff_t(i));
    tool::string name = html::attribute_id_to_name(int32_t(a.name));
    attributes.set_item(tool::value::make_string(tool::wstring(name.view())), tool::value::make_string(a.value));
  }
  // The properties are set in this order, each value converted as it is stored.
  value details = vm->new_object(vm->object_class), item = UNDEFINED_VALUE;
  protector_t keep(vm, details, item);
  item = to_script_value(vm, rules);
  vm->set_prop(details, symbol_of("appliedStyleRules"), item);
  item = to_script_value(vm, used);
  vm->set_prop(details, symbol_of("usedStyleProperties"), item);
  item = to_script_value(vm, attributes);
  vm->set_prop(details, symbol_of("attributes"), item);
  vm->set_prop(details, symbol_of("states"), int_value(int32_t(uint32_t(e->state))));
  return details;
}

}  // namespace vks::view_natives
