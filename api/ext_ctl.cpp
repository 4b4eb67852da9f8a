// The host's element procedure as a behaviour: each group's record filled from the event, the
// call with the elements held, and the write-backs the record defines.
#include "api/ext_ctl.h"

#include <cstring>

#include "gool/cursor.h"
#include "html/dom/element.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/async/request.h"
#include "tool/utf8.h"
#include "vks/bindings/view_handler_assets.h"

namespace api {

namespace {

constexpr uint32_t group_initialization = 0;
constexpr uint32_t group_subscription = 0xFFFFFFFFu;
constexpr uint32_t group_asset = 0x8000;
constexpr uint32_t host_timer_kind = 2;

HELEMENT handle_of(html::element* e) { return reinterpret_cast<HELEMENT>(e); }
html::element* element_of(HELEMENT h) { return reinterpret_cast<html::element*>(h); }
VALUE* record_of(tool::value* v) { return reinterpret_cast<VALUE*>(v); }
POINT point_of(gool::geom::point_t<int> p) { return POINT{p.x, p.y}; }

}  // namespace

ext_ctl::ext_ctl(tool::chars name, ElementEventProc p, void* t, uint32_t mask) : behavior_name(name), proc(p), tag(t) {
  subscriptions = mask;
}

bool ext_ctl::call(html::element* e, uint32_t group, void* record) {
  if (!proc) return false;
  tool::handle<html::element> hold(e);
  tool::handle<html::ctl> self(this);
  return proc(tag, handle_of(e), group, record) != 0;
}

bool ext_ctl::attached(html::view*, html::element* e) {
  attached_to = e;
  SUBSCRIPTION_PARAMS sub{0xFFFFFFFFu};
  if (call(e, group_subscription, &sub)) subscriptions = sub.mask;
  INITIALIZATION_PARAMS init{1};
  call(e, group_initialization, &init);
  return true;
}

void ext_ctl::detached(html::view*, html::element* e) {
  INITIALIZATION_PARAMS init{0};
  call(e, group_initialization, &init);
  attached_to = nullptr;
}

bool ext_ctl::on_mouse(html::view*, html::element* e, html::event_mouse& evt) {
  tool::handle<html::element> target = evt.target;
  MOUSE_PARAMS r{};
  r.cmd = evt.code_word;
  r.target = handle_of(target);
  r.pos = point_of(evt.position());
  r.pos_view = point_of(evt.view_position());
  r.button_state = evt.button_state();
  r.alt_state = evt.key_state;
  r.cursor_type = -1;
  r.is_on_icon = evt.is_on_icon() ? 1 : 0;
  r.dragging = handle_of(evt.dragging);
  r.dragging_mode = evt.drag_mode;
  if (!call(e, HANDLE_MOUSE, &r)) return false;
  if (r.cursor_type != -1)
    if (gool::cursor* c = gool::cursor::stock(r.cursor_type)) evt.cursor = c;
  evt.dragging = element_of(r.dragging);
  evt.drag_mode = r.dragging_mode;
  return true;
}

bool ext_ctl::on_key(html::view*, html::element* e, html::event_key& evt) {
  tool::handle<html::element> target = evt.target;
  KEY_PARAMS r{};
  r.cmd = evt.code_word;
  r.target = handle_of(target);
  r.key_code = evt.key;
  r.alt_state = evt.key_state;
  bool handled = call(e, HANDLE_KEY, &r);
  // Written back whatever the answer: a procedure may change the key.
  evt.key = r.key_code;
  evt.key_state = r.alt_state;
  return handled;
}

bool ext_ctl::on_focus(html::view*, html::element* e, html::event_focus& evt) {
  tool::handle<html::element> target = evt.target;
  FOCUS_PARAMS r{};
  r.cmd = evt.code_word;
  r.target = handle_of(target);
  r.cause = evt.cause;
  return call(e, HANDLE_FOCUS, &r);
}

bool ext_ctl::on_scroll(html::view*, html::element* e, html::event_scroll& evt) {
  if (!(subscriptions & HANDLE_SCROLL)) return false;
  tool::handle<html::element> target = evt.target;
  SCROLL_PARAMS r{};
  r.cmd = evt.code_word;
  r.target = handle_of(target);
  r.pos = evt.pos;
  r.vertical = evt.vertical ? 1 : 0;
  r.source = uint32_t(evt.source_kind);
  r.reason = evt.reason();
  return call(e, HANDLE_SCROLL, &r);
}

bool ext_ctl::on_gesture(html::view*, html::element* e, html::event_gesture& evt) {
  if (!(subscriptions & HANDLE_GESTURE)) return false;
  tool::handle<html::element> target = evt.target;
  GESTURE_PARAMS r{};
  r.cmd = evt.code_word;
  r.target = handle_of(target);
  r.fields[0] = uint32_t(evt.pos.x);
  r.fields[1] = uint32_t(evt.pos.y);
  r.fields[2] = uint32_t(evt.view_pos.x);
  r.fields[3] = uint32_t(evt.view_pos.y);
  r.fields[4] = evt.flags;
  r.fields[5] = uint32_t(evt.elapsed_ms);
  r.fields[6] = uint32_t(evt.delta_x);
  r.fields[7] = uint32_t(evt.delta_y);
  static_assert(sizeof(r.delta_xy) == sizeof(evt.delta_value));
  __builtin_memcpy(&r.delta_xy, &evt.delta_value, sizeof r.delta_xy);
  if (!call(e, HANDLE_GESTURE, &r)) return false;
  evt.flags = r.fields[4];
  return true;
}

bool ext_ctl::on_exchange(html::view*, html::element* e, html::event_exchange& evt) {
  if (!(subscriptions & HANDLE_EXCHANGE)) return false;
  tool::handle<html::element> target = evt.target;
  tool::handle<html::element> source = evt.source_;
  tool::value data = evt.data_value();
  EXCHANGE_PARAMS r{};
  r.cmd = evt.code_word;
  r.target = handle_of(target);
  r.source = handle_of(source);
  r.pos = point_of(evt.pos);
  r.pos_view = point_of(evt.view_pos);
  r.mode = evt.drag_mode;
  r.data = *record_of(&data);
  bool handled = call(e, HANDLE_EXCHANGE, &r);
  if (handled) evt.drag_mode = r.mode;
  return handled;
}

bool ext_ctl::on_behavior_event(html::view*, html::element* e, html::event_behavior& evt) {
  tool::handle<html::element> target = evt.target;
  tool::handle<html::element> source = evt.source();
  tool::value data = evt.data();
  tool::wstring name = evt.name();
  BEHAVIOR_EVENT_PARAMS r{};
  r.cmd = evt.code_word;
  r.he_target = handle_of(target);
  r.he_source = handle_of(source);
  r.reason = evt.reason_;
  // The record owns its copy of the data during the call: a procedure may clear or replace it
  // through the value functions, and what it leaves there becomes the event's data.
  r.data = *record_of(&data);
  *record_of(&data) = VALUE{0, 0, 0};
  r.name = name.c_str();
  bool handled = call(e, HANDLE_BEHAVIOR_EVENT, &r);
  evt.set_source(element_of(r.he_source));
  *record_of(&data) = r.data;
  evt.set_data(data);
  return handled;
}

bool ext_ctl::on_timer_of_kind(html::view*, html::element* e, uint64_t id, uint32_t kind) {
  if (kind != host_timer_kind) return false;
  TIMER_PARAMS r{uintptr_t(id)};
  return call(e, HANDLE_TIMER, &r);
}

bool ext_ctl::on_size(html::view*, html::element* e) { return call(e, HANDLE_SIZE, nullptr); }

bool ext_ctl::on_method(html::view*, html::element* e, html::method_params& p) {
  if (auto* host = dynamic_cast<host_method_params*>(&p)) return call(e, HANDLE_METHOD_CALL, host->record);
  bool value_method = p.method_id >= IS_EMPTY_METHOD && p.method_id <= SET_VALUE_METHOD;
  if (value_method && !(subscriptions & HANDLE_METHOD_CALL)) return false;
  if (auto* empty = dynamic_cast<is_empty_method_params*>(&p)) {
    IS_EMPTY_PARAMS r{IS_EMPTY_METHOD, empty->is_empty ? 1u : 0u};
    if (!call(e, HANDLE_METHOD_CALL, &r)) return false;
    empty->is_empty = r.is_empty != 0;
    return true;
  }
  if (auto* val = dynamic_cast<value_method_params*>(&p)) {
    VALUE_PARAMS r{};
    r.method_id = p.method_id;
    if (p.method_id == SET_VALUE_METHOD) {
      // The procedure reads the engine's value; it is not handed over.
      r.val = *record_of(&val->value);
      return call(e, HANDLE_METHOD_CALL, &r);
    }
    tool::value out;
    r.val = *record_of(&out);
    bool handled = call(e, HANDLE_METHOD_CALL, &r);
    *record_of(&out) = r.val;  // whatever the procedure stored is owned by `out` now
    if (handled) val->value = out;
    return handled;
  }
  METHOD_PARAMS r{p.method_id};
  return call(e, HANDLE_METHOD_CALL, &r);
}

bool ext_ctl::on_script_call(html::view*, html::element* e, tool::chars name, int argc, const tool::value* argv,
                             tool::value& result) {
  tool::string text(name);
  SCRIPTING_METHOD_PARAMS r{};
  r.name = text.c_str();
  r.argv = reinterpret_cast<const VALUE*>(argv);
  r.argc = uint32_t(argc < 0 ? 0 : argc);
  bool handled = call(e, HANDLE_SCRIPTING_METHOD_CALL, &r);
  tool::value out;
  *record_of(&out) = r.result;
  if (handled) result = out;
  return handled;
}

bool ext_ctl::on_data_arrived(html::view*, html::element* e, html::request* rq) {
  if (!rq) return false;
  tool::handle<html::request> hold(rq);
  tool::handle<html::element> initiator = rq->initiator.ptr();
  tool::wstring url = tool::from_utf8(rq->url.view());
  DATA_ARRIVED_PARAMS r{};
  r.initiator = handle_of(initiator);
  r.data = rq->data.size() ? rq->data.begin() : nullptr;
  r.data_size = uint32_t(rq->data.size());
  r.data_type = uint32_t(rq->method);
  r.status = uint32_t(rq->status);
  r.uri = url.c_str();
  return call(e, HANDLE_DATA_ARRIVED, &r);
}

bool ext_ctl::draw_layer(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at,
                         uint32_t layer) {
  if (!(subscriptions & HANDLE_DRAW) || !e) return false;
  DRAW_PARAMS r{};
  r.cmd = layer;
  r.gfx = g;
  r.area = RECT{at.x, at.y, at.x + e->border_box_width(v), at.y + e->border_box_height(v)};
  return call(e, HANDLE_DRAW, &r);
}

bool ext_ctl::draw_background(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) {
  return draw_layer(v, e, g, at, 0);
}
bool ext_ctl::draw_content(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) {
  return draw_layer(v, e, g, at, 1);
}
bool ext_ctl::draw_foreground(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) {
  return draw_layer(v, e, g, at, 2);
}
bool ext_ctl::draw_outline(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) {
  return draw_layer(v, e, g, at, 3);
}

vom_passport_t* ext_ctl::asset_get_passport() {
  ASSET_PARAMS r{0, 0, nullptr};
  if (!call(attached_to, group_asset, &r)) return nullptr;
  return static_cast<vom_passport_t*>(r.result);
}

int32_t ext_ctl::asset_get_interface(const char* name, void** out) {
  if (!name || !out || std::strcmp(name, vks::window_handler_asset_interface) != 0)
    return html::ctl::asset_get_interface(name, out);
  vom_asset_t* a = host_asset();
  if (!a || !a->isa) return 0;
  a->isa->add_ref(a);
  *out = a;
  return 1;
}

vom_asset_t* ext_ctl::host_asset() {
  ASSET_PARAMS r{1, 0, nullptr};
  if (!call(attached_to, group_asset, &r)) return nullptr;
  return static_cast<vom_asset_t*>(r.result);
}

}  // namespace api
