// The View class record: the lookup of the view behind a View object (class, pointer and
// machine checked), the class operations (finaliser, scan, copy, property read, the host call
// of a method the table lacks), the methods subscribe/on, unsubscribe/off, post and
// logHandler, and the method table in its order with the natives of the other View files.
#include "vks/bindings/view_class.h"

#include <vector>

#include "html/view/ctl.h"
#include "vks/bindings/audio_class.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/view_rows.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/bridge/bridge.h"
#include "vks/interp/event_handlers.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"

namespace vks {

namespace {

using view_natives::arg_at;
using view_natives::argn;
using view_natives::machine;
using view_natives::need_view_receiver;

// ---- Class operations

void view_finalize(VM*, value v) { native_pointer(v) = 0; }

void view_scan(VM* vm, value v) {
  if (xview* view = view_of(machine(vm), v)) view->after_collection();
  native_scan(vm, v);
}

bool view_call_missing(VM* vm, value obj, value name, int, value* result) {
  tool::handle<xview> view = view_natives::closed_check(vm, obj);
  if (!is_symbol(name)) return false;
  int n = argn(vm);
  std::vector<tool::value> args(size_t(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) to_tool_value(args[size_t(i)], vm, arg_at(vm, i), false);
  tool::string method(tool::wstring(tool::wchars(symbol_name(name).data(), symbol_name(name).size())).view());
  tool::value out;
  if (!view->script_call(nullptr, method.view(), args.data(), n, out)) return false;
  *result = to_script_value(vm, out);
  return true;
}

// ---- Methods

// on(name, fn) and subscribe(name, fn): an observer of the View object for the event name.
value view_on(VM* vm, value self, value) {
  xvm* x = machine(vm);
  need_view_receiver(x, self);
  value name = arg_at(vm, 0), fn = arg_at(vm, 1);
  if (!is_string(name)) vm->throw_error(err_type_expected, name, "String");
  if (!is_function(fn)) vm->throw_error(err_type_expected, fn, "Function");
  tool::string text(tool::wchars(string_data(name), string_length(name)));
  protector_t hold(vm, self);
  add_observer_named(vm, self, fn, text.c_str(), "");
  return self;
}

value view_off(VM* vm, value self, value) {
  xvm* x = machine(vm);
  need_view_receiver(x, self);
  value what = arg_at(vm, 0);
  if (!is_string(what) && !is_symbol(what) && !is_function(what))
    vm->throw_error(err_type_expected, what, "function or string");
  return remove_observer(vm, self, what);
}

// post(fn, coalesce): the function called later on the first view's UI thread.
value view_post(VM* vm, value, value) {
  xvm* x = machine(vm);
  value fn = arg_at(vm, 0);
  if (!is_function(fn)) vm->throw_error(err_type_expected, fn, "Function");
  if (x->views.empty()) return FALSE_VALUE;
  bool coalesce = argn(vm) > 1 && arg_at(vm, 1) == TRUE_VALUE;
  x->views.front()->post_function(fn, coalesce);
  return UNDEFINED_VALUE;
}

// logHandler(fn): installs the function as the view's log handler; anything else removes it.
value view_log_handler(VM* vm, value self, value) {
  xview* view = view_of(machine(vm), self);
  if (!view) return FALSE_VALUE;
  value fn = arg_at(vm, 0);
  view->set_log_handler(is_function(fn) ? fn : UNDEFINED_VALUE);
  return TRUE_VALUE;
}

}  // namespace

namespace view_natives {

void need_view_receiver(xvm* vm, value self) {
  if (!vm->view_class || !has_tag(self, tag_object) || dispatch_of(self) != vm->view_class)
    vm->throw_error(err_type_expected, self, "View");
}

tool::handle<xview> closed_check(VM* vm, value self) {
  xview* view = view_of(machine(vm), self);
  if (!view) vm->throw_error(err_text, "view is already closed");
  return tool::handle<xview>(view);
}

tool::handle<xview> view_or_null(VM* vm, value self) { return tool::handle<xview>(view_of(machine(vm), self)); }

}  // namespace view_natives

xview* view_of(xvm* vm, value v) {
  if (!vm->view_class || !has_tag(v, tag_object) || dispatch_of(v) != vm->view_class) return nullptr;
  auto* view = reinterpret_cast<xview*>(uintptr_t(native_pointer(v)));
  if (!view || view->vm.ptr() != vm) return nullptr;
  return view;
}

xview* live_view_of(xvm* vm, value v) {
  xview* view = view_of(vm, v);
  if (!view) vm->throw_error(err_text, "view is already closed");
  return view;
}

void register_view_class(xvm* vm) {
  namespace n = view_natives;
  static native_method_def methods[] = {
      VKS_METHOD("close", n::close),
      VKS_METHOD("load", n::load),
      VKS_METHOD("selectFile", n::select_file),
      VKS_METHOD("selectFolder", n::select_folder),
      VKS_METHOD("dialog", n::dialog),
      VKS_METHOD("window", n::open_window),
      VKS_METHOD("msgbox", n::msgbox),
      VKS_METHOD("selectPrinter", n::select_printer),
      VKS_METHOD("box", n::box),
      VKS_METHOD("move", n::move),
      VKS_METHOD("windowMove", n::move),
      VKS_METHOD("display", n::display),
      VKS_METHOD("doEvent", n::do_event),
      VKS_METHOD("update", n::update),
      VKS_METHOD("clipboard", n::clipboard),
      VKS_METHOD("mediaVars", n::media_vars),
      VKS_METHOD("mediaVar", n::media_var),
      VKS_METHOD("cursorLocation", n::cursor_location),
      VKS_METHOD("screenBox", n::screen_box),
      VKS_METHOD("trayIcon", n::tray_icon),
      VKS_METHOD("subscribe", view_on),
      VKS_METHOD("on", view_on),
      VKS_METHOD("unsubscribe", view_off),
      VKS_METHOD("off", view_off),
      VKS_METHOD("performDrag", n::perform_drag),
      VKS_METHOD("focusable", n::focusable),
      VKS_METHOD("activate", n::activate),
      VKS_METHOD("request", n::request),
      VKS_METHOD("post", view_post),
      VKS_METHOD("logHandler", view_log_handler),
      VKS_METHOD("getNodeByUID", n::get_node_by_uid),
      VKS_METHOD("getElementDetails", n::get_element_details),
      VKS_METHOD("audio", view_audio),
      VKS_END_METHODS,
  };
  dispatch* d = vm->define_native_class("View", methods, view_class_properties(), view_class_constants());
  if (!d) vm->throw_error(err_memory);
  d->finalize = view_finalize;
  d->scan = view_scan;
  d->call_method = view_call_missing;
  d->op = native_object_operator;
  vm->view_class = d;
}

}  // namespace vks
