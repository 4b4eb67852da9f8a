// Window events to script: after the base view's step, the View object's handler method (in the
// namespace of the view's document), then the view event to the View object's observers. The
// moving and tray rows have no base step; the replacement rows set the mark themselves; the state
// change reaches script later, from the view's closure queue. Closing: the document's `closing`
// method refuses a close only by answering exactly false.
#include <algorithm>
#include <cstdint>

#include "html/dom/document.h"
#include "html/view/event_classes.h"
#include "vks/bindings/event_delivery.h"
#include "vks/bindings/xview.h"
#include "vks/interp/report.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/prop_readers.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

// Proposed rectangles read back from script stay within what a window can be.
constexpr int32_t max_window_size = 32767;
constexpr int32_t max_window_coordinate = 16777216;

int32_t clamp_size(int32_t v) { return std::clamp(v, 1, max_window_size); }
int32_t clamp_coordinate(int32_t v) { return std::clamp(v, -max_window_coordinate, max_window_coordinate); }

value rect_object(xvm* vm, const gool::geom::rect_t<int>& r, bool with_side, int side) {
  value obj = vm->new_object(vm->object_class);
  protector_t hold(vm, obj);
  set_prop_int(vm, obj, "x", r.left);
  set_prop_int(vm, obj, "y", r.top);
  set_prop_int(vm, obj, "width", r.right - r.left + 1);
  set_prop_int(vm, obj, "height", r.bottom - r.top + 1);
  if (with_side) set_prop_int(vm, obj, "side", side);
  return obj;
}

// The rectangle a handler that answered true left in the object; error 6 for a non-integer.
void read_back(xvm* vm, value obj, gool::geom::rect_t<int>& r) {
  protector_t hold(vm, obj);
  int32_t x = r.left, y = r.top, width = r.right - r.left + 1, height = r.bottom - r.top + 1;
  get_prop_int(vm, obj, "x", &x);
  get_prop_int(vm, obj, "y", &y);
  get_prop_int(vm, obj, "width", &width);
  get_prop_int(vm, obj, "height", &height);
  x = clamp_coordinate(x);
  y = clamp_coordinate(y);
  width = clamp_size(width);
  height = clamp_size(height);
  r.left = x;
  r.top = y;
  r.right = x + width - 1;
  r.bottom = y + height - 1;
}

}  // namespace

// The View object's method and the view event of a window row.
bool xview::window_event(value method, tool::wchars event_name, value arg) {
  if (!vm || !view_object.is_pinned()) return false;
  value self = view_object.get(), a = arg;
  protector_t hold(vm, self, a);
  if (method) {
    html::document* d = current_document();
    if (!d) return false;
    call_handler(d, self, method, a, a != UNDEFINED_VALUE);
  }
  return fire_view_event(event_name, a);
}

// A sizing or moving rectangle offered to the view's observers, read back when one answered true.
bool xview::rectangle_event(tool::wchars event_name, gool::geom::rect_t<int>& r, bool with_side, int side) {
  if (!vm || !view_object.is_pinned()) return false;
  bool taken = false;
  value obj = UNDEFINED_VALUE;
  protector_t hold(vm, obj);
  try {
    obj = rect_object(vm.ptr(), r, with_side, side);
    taken = fire_view_event(event_name, obj);
    if (taken) read_back(vm.ptr(), obj, r);
  } catch (const script_exception& e) {
    if (e.code != err_exit) report_unhandled_exception(vm.ptr(), vm->unhandled_handler);
  }
  return taken;
}

void xview::on_size(gool::geom::point_t<int> size) {
  html::view::on_size(size);
  window_event(symbol_of("onSize"), u"size", UNDEFINED_VALUE);
}

bool xview::on_sizing(int edge, gool::geom::rect_t<int>& r) {
  bool result = html::view::on_sizing(edge, r);
  rectangle_event(u"sizing", r, true, edge);
  return result;
}

bool xview::on_moving(gool::geom::rect_t<int>& r) { return rectangle_event(u"moving", r, false, 0); }

void xview::on_move() {
  html::view::on_move();
  window_event(symbol_of("onMove"), u"move", UNDEFINED_VALUE);
}

void xview::on_enter_size_move() {
  in_size_move = true;
  window_event(0, u"replacement-start", UNDEFINED_VALUE);
}

void xview::on_exit_size_move() {
  in_size_move = false;
  window_event(0, u"replacement-end", UNDEFINED_VALUE);
}

void xview::on_resolution_changed(int x, int y) {
  html::view::on_resolution_changed(x, y);
  window_event(symbol_of("onResolutionChanged"), u"resolutionchange", UNDEFINED_VALUE);
}

// Kind 1 activated, 2 activated by a click, anything else deactivated: the view's activation,
// then script.
bool xview::on_activation(int kind) {
  on_activate(kind == 1 || kind == 2);
  if (!vm || !view_object.is_pinned() || !current_document()) return true;
  value reason = kind == 1 ? TRUE_VALUE : kind == 2 ? symbol_of("by-mouse") : FALSE_VALUE;
  window_event(symbol_of("activated"), u"activate", reason);
  return true;
}

void xview::on_window_state_changed() {
  html::view::on_window_state_changed();
  tool::handle<xview> self(this);
  post_closure(new html::view_closure([self] {
    if (!self->view_object.is_pinned() || !self->current_document()) return;
    self->window_event(symbol_of("onStateChanged"), u"statechange", UNDEFINED_VALUE);
  }), false);
}

bool xview::on_tray_icon(gool::geom::point_t<int> pt, int button, int code) {
  if (code != html::MOUSE_CLICK || !vm || !view_object.is_pinned()) return false;
  value obj = UNDEFINED_VALUE;
  protector_t hold(vm, obj);
  obj = vm->new_object(vm->object_class);
  set_prop_int(vm, obj, "x", pt.x);
  set_prop_int(vm, obj, "y", pt.y);
  set_prop_int(vm, obj, "buttons", button);
  return fire_view_event(u"trayicon-click", obj);
}

bool xview::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  // The view's handler sees each behaviour event twice, sinking and bubbling: one event per
  // document, on the bubbling visit.
  html::document* d = current_document();
  if (evt.code() == html::DOCUMENT_CREATED && !evt.is_sinking() && d && evt.target.ptr() == d)
    fire_view_event(u"newdocument", UNDEFINED_VALUE);
  return html::view::on_behavior_event(v, e, evt);
}

// ---- Closing

bool xview::ask_close(html::element* e, uint32_t reason) {
  if (!html::view::ask_close(e, reason)) return false;
  if (!vm || !view_object.is_pinned() || !e || !e->is_document()) return true;
  html::document* d = static_cast<html::document*>(e);
  value obj = vm->cached_element_object(d);
  if (!obj) return true;
  static const char* const kinds[] = {"by-chrome", "by-code", "by-load"};
  value how = reason < 3 ? symbol_of(kinds[reason]) : UNDEFINED_VALUE;
  value result = UNDEFINED_VALUE;
  bool called = call_method1(d, obj, symbol_of("closing"), how, &result);
  return !(called && result == FALSE_VALUE);
}

bool xview::notify_unload(html::element* e) {
  html::view::notify_unload(e);
  if (!vm || !view_object.is_pinned() || !e || !e->is_document()) return true;
  html::document* d = static_cast<html::document*>(e);
  bool own = d == current_document();
  if (own) fire_view_event(u"closing", UNDEFINED_VALUE);
  if (value obj = vm->cached_element_object(d)) {
    value result = UNDEFINED_VALUE;
    call_method0(d, obj, symbol_of("closed"), &result);
  }
  d->script_namespace = 0;
  if (own) {
    fire_view_event(u"close", UNDEFINED_VALUE);
    vm->collect_garbage();
  }
  return true;
}

}  // namespace vks
