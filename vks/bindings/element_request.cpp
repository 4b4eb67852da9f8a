// Element.request(first, kind, url[, params[, headers]]): the positional request with the element
// as requester. With a function first it is asynchronous: the function gets (data, status) at
// delivery with the element's object as `this`. Otherwise it waits, pumping the window, for at
// most the timeout, and answers status and data. The stored data lives in a counted slot the
// completion holds: a wait that gives up disarms it, so a late completion stores nothing.
#include <chrono>
#include <memory>
#include <thread>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/view/view.h"
#include "tool/async/request.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/name_symbols.h"
#include "vks/bindings/script_requests.h"
#include "vks/bindings/view_window.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/report.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

constexpr int32_t default_timeout_ms = 10000;
constexpr int pump_without_waiting = 1;

// A request kind: its method and body protocol.
struct request_kind {
  const char* name;
  int32_t method;
  int protocol;
};

const request_kind kinds[] = {
    {"get", html::METHOD_GET, protocol_form},
    {"post", html::METHOD_POST, protocol_form},
    {"post-data", html::METHOD_POST, protocol_multipart},
    {"put-data", html::METHOD_PUT, protocol_multipart},
    {"json", html::METHOD_POST, protocol_json},
    {"post-json", html::METHOD_POST, protocol_json},
    {"put-json", html::METHOD_PUT, protocol_json},
    {"delete-json", html::METHOD_DELETE, protocol_json},
    {"delete", html::METHOD_DELETE, protocol_form},
};

// The kind a symbol names; any other symbol is a GET with a form.
const request_kind& kind_of(value sym) {
  static const value symbols[] = {symbol_of(kinds[0].name), symbol_of(kinds[1].name), symbol_of(kinds[2].name),
                                  symbol_of(kinds[3].name), symbol_of(kinds[4].name), symbol_of(kinds[5].name),
                                  symbol_of(kinds[6].name), symbol_of(kinds[7].name), symbol_of(kinds[8].name)};
  for (size_t i = 0; i < std::size(kinds); ++i)
    if (sym == symbols[i]) return kinds[i];
  return kinds[0];
}

// The asynchronous form's callback: the function, pinned, and where it runs.
struct element_call {
  tool::weak_handle<xview> view;
  tool::weak_handle<html::element> element;
  int output = output_auto;
  pinned_value fn;
};

bool deliver_to_function(const element_call& call, html::request* r) {
  tool::handle<xview> v(call.view.ptr());
  tool::handle<html::element> e(call.element.ptr());
  if (!v || !v->vm || !e || call.fn.vm() != v->vm.ptr()) return true;
  xvm* vm = v->vm.ptr();
  value data = UNDEFINED_VALUE, self = UNDEFINED_VALUE, ns = UNDEFINED_VALUE;
  protector_t hold(vm, data, self, ns);
  try {
    data = response_to_value(vm, response_parts_of(r), call.output);
    self = vm->wrap_element(e);
    ns = element_namespace(vm, e);
    if (!is_namespace(ns)) ns = vm->global_namespace();
  } catch (const script_exception& ex) {
    if (ex.code != err_exit) report_unhandled_exception(vm, vm->unhandled_handler);
    return true;
  }
  value args[2] = {data, int_value(r->status)};
  v->call_script(call.fn.get(), self, args, 2, ns);
  return true;
}

// The synchronous form's slot: the converted data once the completion ran, while the call that
// waits for it is still armed. The machine is the waiting call's, alive while it is armed.
struct sync_slot {
  xvm* vm = nullptr;
  int output = output_auto;
  bool armed = true;
  bool delivered = false;
  pinned_value data;
};

bool store_in_slot(sync_slot& slot, html::request* r) {
  slot.delivered = true;
  if (!slot.armed) return true;  // the call gave up: nothing is stored, no script runs
  try {
    value data = response_to_value(slot.vm, response_parts_of(r), slot.output);
    slot.data.pin(slot.vm, data);
  } catch (const script_exception& ex) {
    if (ex.code != err_exit) report_unhandled_exception(slot.vm, slot.vm->unhandled_handler);
  }
  return true;
}

// Disarms the slot on every way out of the wait, errors included.
struct disarm_on_exit {
  sync_slot& slot;
  ~disarm_on_exit() {
    slot.armed = false;
    slot.data.unpin();
  }
};

value wait_for_response(xvm* vm, xview* v, html::element* e, html::request* rq, int32_t timeout_ms, int output) {
  auto slot = std::make_shared<sync_slot>();
  slot->vm = vm;
  slot->output = output;
  rq->add_callback([slot](html::request* r) { return store_in_slot(*slot, r); });
  disarm_on_exit disarm{*slot};
  auto started = std::chrono::steady_clock::now();
  v->load_and_deliver(rq, false);
  if (!slot->delivered) {
    while (!rq->is_done()) {
      auto waited = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
      if (waited.count() > int64_t(timeout_ms) * 1000) {
        if (html::view* shown = e->view()) html::clear_state(e, shown, html::state_busy);
        vm->throw_error(err_text, "time is over to complete the request");
      }
      if (!e->view()) vm->throw_error(err_text, "element is not in the DOM");
      bool flag = true;
      if (!v->window_ops().pump_step(*v, pump_without_waiting, flag))
        vm->throw_error(err_text, "window is not visible");
      if (!rq->is_done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Delivered here unless the pump step already did.
    if (!slot->delivered) {
      tool::handle<html::request> handed(rq);
      v->deliver(handed);
    }
  }
  value data = slot->data.is_pinned() ? slot->data.get() : UNDEFINED_VALUE;
  protector_t hold(vm, data);
  return make_value_list2(vm, int_value(rq->status), data);
}

// The view of the element when it is a script view of this machine.
xview* script_view_of(xvm* vm, html::element* e) {
  html::view* shown = e->view();
  for (xview* mine : vm->views)
    if (static_cast<html::view*>(mine) == shown) return mine;
  return nullptr;
}

value element_request(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->unwrap_element(self);
  need_socket_access(vm);
  value first = arg_at(vm, 0), kind = arg_at(vm, 1), url = arg_at(vm, 2);
  if (!is_name_symbol(kind)) vm->throw_error(err_type_expected, kind, "Symbol");
  if (!is_string(url)) vm->throw_error(err_type_expected, url, "String");
  xview* v = e ? script_view_of(x, e) : nullptr;
  if (!v) return FALSE_VALUE;
  tool::handle<html::element> hold(e);
  tool::handle<xview> hold_view(v);

  const request_kind& k = kind_of(kind);
  html::document* d = e->document();
  tool::string base = d ? d->url().source : tool::string();
  tool::handle<html::request> rq = new_script_request(base.view(), string_text(url).view());
  value params = arg_at(vm, 3), headers = arg_at(vm, 4);
  protector_t hold_args(vm, first, params, headers);
  request_headers_from_object(vm, headers, rq);
  encode_request_body(vm, params, k.protocol, rq);
  rq->method = k.method;
  int output = k.protocol == protocol_json ? output_json : output_auto;
  rq->output_kind = uint8_t(output);
  rq->destination = e;

  if (!is_function(first)) {
    int32_t timeout = is_int(first) ? to_int(first) : default_timeout_ms;
    return wait_for_response(x, v, e, rq, timeout, output);
  }
  auto call = std::make_shared<element_call>();
  call->view = v;
  call->element = e;
  call->output = output;
  call->fn.pin(vm, first);
  rq->add_callback([call](html::request* r) { return deliver_to_function(*call, r); });
  return bool_value(start_script_request(v, rq));
}

}  // namespace

element_rows element_request_rows() {
  static native_method_def methods[] = {
      VKS_METHOD("request", element_request),
      VKS_END_METHODS,
  };
  return {methods, nullptr};
}

}  // namespace vks
