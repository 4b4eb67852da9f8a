// The Request class. An object holds one reference on its request, which caches the object's word
// (moved with it, cleared by its finaliser); a request cached by another machine gets an uncached
// object here. Response fields are read under the request's transfer lock, so a transfer still
// running never writes what a property reads. Handlers of then, catch and finally are pinned in a
// completion callback at the head of the request's list that always consumes the request, so of
// several only the newest runs.
#include <memory>
#include <mutex>
#include <string>

#include "html/dom/element.h"
#include "tool/async/request.h"
#include "tool/utf8.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/request_class.h"
#include "vks/bindings/script_requests.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/report.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }

html::request* payload(value v) { return reinterpret_cast<html::request*>(uintptr_t(native_pointer(v))); }

// Whether w is this machine's live Request object (in its current space) for the request.
bool is_own_object_of(xvm* vm, uint64_t w, const html::request* rq) {
  if (!has_tag(w, tag_object) || !vm->request_class) return false;
  const heap_space* s = vm->current_space();
  auto* p = static_cast<uint8_t*>(ptr_of(w));
  if (!s->holds(p) || p + (nw_pointer + 1) * 8 > s->free) return false;
  if (*reinterpret_cast<dispatch**>(p) != vm->request_class) return false;
  return payload(w) == rq;
}

// ---- Class operations

void request_finalize(VM* vm, value v) {
  html::request* r = payload(v);
  native_pointer(v) = 0;
  if (!r) return;
  if (r->script_object == v) r->script_object = 0;
  // Inside a collection the release waits: the request's callbacks unpin values when it dies.
  if (vm->is_collecting()) machine(vm)->queued_releases.emplace_back(r);
  r->release();
}

value request_moved(VM* vm, value v) {
  value moved = vm->gc_move_object(v);
  if (moved != v)
    if (html::request* r = payload(moved); r && r->script_object == v) r->script_object = moved;
  return moved;
}

uint32_t request_hash(value v) { return uint32_t(reinterpret_cast<uintptr_t>(payload(v))); }

bool request_print(VM*, value v, stream* out, int) {
  html::request* r = payload(v);
  out->put_str("Request(");
  if (r) {
    tool::wstring url(r->url.view());
    out->put_chars(url.c_str(), url.length());
  }
  return out->put_str(")");
}

// ---- Properties

// The request of a Request receiver; error 31 "inactive request" for anything else.
html::request* active(VM* vm, value self) {
  html::request* r = request_of(machine(vm), self);
  if (!r) vm->throw_error(err_text, "inactive request");
  return r;
}

value string_of(VM* vm, tool::chars utf8) { return vm->new_string(tool::from_utf8(utf8).view()); }

// An Object with one String property per header, in the map's order.
value headers_object(VM* vm, const html::header_map& headers) {
  value obj = vm->new_object(vm->object_class), key = UNDEFINED_VALUE, text = UNDEFINED_VALUE;
  protector_t hold(vm, obj, key, text);
  for (const auto& p : headers) {
    key = string_of(vm, p.key.view());
    text = string_of(vm, p.value.view());
    set_item(vm, obj, key, text);
  }
  return obj;
}

value get_response(VM* vm, value self, value) {
  html::request* r = active(vm, self);
  tool::handle<html::request> hold(r);
  return response_to_value(vm, response_parts_of(r), r->output_kind);
}

value get_response_data(VM* vm, value self, value) {
  html::request* r = active(vm, self);
  response_parts parts = response_parts_of(r);
  value b = vm->new_bytes_shared(parts.data), type = UNDEFINED_VALUE;
  protector_t hold(vm, b, type);
  type = string_of(vm, parts.content_type.view());
  word_at(b, bw_type) = type;
  return b;
}

value get_mime_type(VM* vm, value self, value) {
  return string_of(vm, response_parts_of(active(vm, self)).content_type.view());
}

value get_response_url(VM* vm, value self, value) {
  return string_of(vm, response_parts_of(active(vm, self)).url.view());
}

value get_encoding(VM* vm, value self, value) {
  return string_of(vm, response_parts_of(active(vm, self)).charset.view());
}

value get_response_headers(VM* vm, value self, value) {
  html::request* r = active(vm, self);
  html::header_map copy;
  {
    std::lock_guard<std::mutex> guard(r->transfer_lock());
    copy = r->response_headers;
  }
  return headers_object(vm, copy);
}

value get_status(VM* vm, value self, value) {
  html::request* r = active(vm, self);
  std::lock_guard<std::mutex> guard(r->transfer_lock());
  return int_value(r->status);
}

value get_data_type(VM* vm, value self, value) { return int_value(active(vm, self)->data_type); }

value get_request_url(VM* vm, value self, value) { return string_of(vm, active(vm, self)->url.view()); }

value get_request_headers(VM* vm, value self, value) {
  html::request* r = active(vm, self);
  html::header_map copy = r->request_headers;
  return headers_object(vm, copy);
}

value get_is_consumed(VM* vm, value self, value) { return bool_value(html::tri_is_set(active(vm, self)->consumed)); }

value get_is_succeeded(VM* vm, value self, value) {
  html::request* r = active(vm, self);
  std::lock_guard<std::mutex> guard(r->transfer_lock());
  return bool_value(r->is_done() && r->succeeded == 1);
}

value get_destination(VM* vm, value self, value) {
  html::element* e = active(vm, self)->destination.ptr();
  return e ? machine(vm)->wrap_element(e) : NULL_VALUE;
}

// ---- Completion from script

// The request a method may complete or attach to: null for a derived class or a released object.
html::request* own_request(xvm* vm, value self) {
  if (dispatch_of(self) != vm->request_class) return nullptr;
  return payload(self);
}

// fulfill(bytes, mimeType): completes the request as done with status 200 and that body.
value request_fulfill(VM* vm, value self, value) {
  xvm* x = machine(vm);
  value bytes = UNDEFINED_VALUE;
  const char16_t* type = nullptr;
  int32_t type_length = 0;
  get_args(vm, "V=*V=S#", &self, x->request_class, &bytes, &bytes_dispatch, &type, &type_length);
  html::request* r = own_request(x, self);
  if (!r) return FALSE_VALUE;
  if (html::tri_is_set(r->consumed)) return NULL_VALUE;
  tool::array<tool::byte> body;
  body.append(bytes_data(bytes), bytes_length(bytes));
  tool::string mime = tool::to_utf8(tool::wchars(type, size_t(type_length)));
  tool::handle<html::request> hold(r);
  if (!r->complete_from_script(200, true, &body, mime.view())) return NULL_VALUE;
  return self;
}

// reject(status): completes the request as failed with that status.
value request_reject(VM* vm, value self, value) {
  xvm* x = machine(vm);
  int32_t status = 0;
  get_args(vm, "V=*i", &self, x->request_class, &status);
  html::request* r = own_request(x, self);
  if (!r) return FALSE_VALUE;
  if (html::tri_is_set(r->consumed)) return NULL_VALUE;
  tool::handle<html::request> hold(r);
  if (!r->complete_from_script(status, false, nullptr, tool::chars())) return NULL_VALUE;
  return self;
}

// ---- Handlers

enum handler_kind : uint8_t { handler_then, handler_catch, handler_finally };

// What a handler callback keeps: the view whose machine runs the handlers, the handlers and the
// Request object, pinned while the callback lives.
struct handler_call {
  tool::weak_handle<xview> view;
  handler_kind kind = handler_then;
  pinned_value first;
  pinned_value second;
  pinned_value object;
};

bool is_given(value v) { return v != UNDEFINED_VALUE && v != NULL_VALUE && v != 0; }

// The namespace a handler runs in: a script function's own, else the machine's global one.
value handler_namespace(xvm* vm, value fn) {
  if (is_function(fn)) {
    value ns = word_at(fn, fw_ns);
    if (is_namespace(ns)) return ns;
  }
  return vm->global_namespace();
}

void run_handler(xview* v, value fn, value self, value* args, int n) {
  xvm* vm = v->vm.ptr();
  protector_t hold(vm, fn, self);
  value ns = handler_namespace(vm, fn);
  v->call_script(fn, self, args, n, ns);
}

// Runs the handlers of one callback at delivery; the request is consumed whatever they do.
bool run_handlers(const std::shared_ptr<handler_call>& call, html::request* r) {
  tool::handle<xview> v(call->view.ptr());
  if (!v || !v->vm || call->object.vm() != v->vm.ptr()) return true;
  xvm* vm = v->vm.ptr();
  value self = call->object.get(), arg = UNDEFINED_VALUE, text = UNDEFINED_VALUE;
  protector_t hold(vm, self, arg, text);
  bool ok = r->succeeded == 1;
  value status = int_value(r->status);
  switch (call->kind) {
    case handler_then:
      if (ok && is_given(call->first.get())) {
        arg = response_to_value(vm, response_parts_of(r), r->output_kind);
        value args[2] = {arg, status};
        run_handler(v, call->first.get(), self, args, 2);
      } else if (!ok && is_given(call->second.get())) {
        std::string digits = std::to_string(r->status);
        text = vm->new_string_cstr(digits.c_str());
        arg = make_error(vm, 40, text, self);
        run_handler(v, call->second.get(), self, &arg, 1);
      }
      break;
    case handler_catch:
      if (!ok && is_given(call->first.get())) run_handler(v, call->first.get(), self, &status, 1);
      break;
    case handler_finally:
      if (is_given(call->first.get())) run_handler(v, call->first.get(), self, &status, 1);
      break;
  }
  return true;
}

value attach(VM* vm, value self, handler_kind kind, value first, value second) {
  xvm* x = machine(vm);
  html::request* r = own_request(x, self);
  if (!r) return self;
  xview* v = x->current_view();
  if (!v) v = x->first_view;
  if (!v) return self;
  auto call = std::make_shared<handler_call>();
  call->view = v;
  call->kind = kind;
  call->first.pin(vm, first);
  call->second.pin(vm, second);
  call->object.pin(vm, self);
  r->add_callback([call](html::request* rq) { return run_handlers(call, rq); });
  return self;
}

value request_then(VM* vm, value self, value) {
  value first = UNDEFINED_VALUE, second = UNDEFINED_VALUE;
  get_args(vm, "V=*V|V", &self, machine(vm)->request_class, &first, &second);
  return attach(vm, self, handler_then, first, second);
}

value request_catch(VM* vm, value self, value) {
  value handler = UNDEFINED_VALUE;
  get_args(vm, "V=*V", &self, machine(vm)->request_class, &handler);
  return attach(vm, self, handler_catch, handler, UNDEFINED_VALUE);
}

value request_finally(VM* vm, value self, value) {
  value handler = UNDEFINED_VALUE;
  get_args(vm, "V=*V", &self, machine(vm)->request_class, &handler);
  return attach(vm, self, handler_finally, handler, UNDEFINED_VALUE);
}

native_method_def request_methods[] = {
    VKS_METHOD("fulfill", request_fulfill),
    VKS_METHOD("reject", request_reject),
    VKS_METHOD("then", request_then),
    VKS_METHOD("catch", request_catch),
    VKS_METHOD("finally", request_finally),
    VKS_END_METHODS,
};

native_property_def request_properties[] = {
    VKS_PROPERTY("response", get_response, nullptr),
    VKS_PROPERTY("responseData", get_response_data, nullptr),
    VKS_PROPERTY("responseMimeType", get_mime_type, nullptr),
    VKS_PROPERTY("responseUrl", get_response_url, nullptr),
    VKS_PROPERTY("responseEncoding", get_encoding, nullptr),
    VKS_PROPERTY("responseHeaders", get_response_headers, nullptr),
    VKS_PROPERTY("status", get_status, nullptr),
    VKS_PROPERTY("requestDataType", get_data_type, nullptr),
    VKS_PROPERTY("requestUrl", get_request_url, nullptr),
    VKS_PROPERTY("requestHeaders", get_request_headers, nullptr),
    VKS_PROPERTY("isConsumed", get_is_consumed, nullptr),
    VKS_PROPERTY("isSucceeded", get_is_succeeded, nullptr),
    VKS_PROPERTY("destination", get_destination, nullptr),
    VKS_END_PROPERTIES,
};

// The data types scripts name; script requests (4) have none.
const constant_def request_constants[] = {
    {"DATA_HTML", int_value(html::DATA_HTML)},     {"DATA_IMAGE", int_value(html::DATA_IMAGE)},
    {"DATA_STYLE", int_value(html::DATA_STYLE)},   {"DATA_CURSOR", int_value(html::DATA_CURSOR)},
    {"DATA_FONT", int_value(html::DATA_FONT)},     {"DATA_SOUND", int_value(html::DATA_AUDIO)},
    {"DATA_RAW_DATA", int_value(html::DATA_RAW)},  {nullptr, 0},
};

}  // namespace

html::request* request_of(xvm* vm, value v) {
  if (!vm->request_class || !has_tag(v, tag_object) || !is_instance_of(v, vm->request_class)) return nullptr;
  return payload(v);
}

value xvm::request_object(html::request* rq) {
  if (!rq || !request_class) return NULL_VALUE;
  if (is_own_object_of(this, rq->script_object, rq)) return rq->script_object;
  tool::handle<html::request> hold(rq);  // a collection may run the releases of old objects
  uint64_t before = rq->script_object;
  // A word of another machine stays: that machine keeps its object and this one is uncached.
  bool foreign = before && !owns_word(before);
  if (before && !foreign && !is_own_object_of(this, before, rq)) rq->script_object = 0;
  value v = new_native_object(request_class);
  native_pointer(v) = reinterpret_cast<value>(rq);
  rq->add_ref();
  if (!foreign && !rq->script_object) rq->script_object = v;
  return v;
}

void register_request_class(xvm* vm) {
  dispatch* d = vm->define_native_class("Request", request_methods, request_properties, request_constants);
  if (!d) vm->throw_error(err_memory);
  d->finalize = request_finalize;
  d->copy = request_moved;
  d->hash = request_hash;
  d->print = request_print;
  vm->request_class = d;
}

}  // namespace vks
