// View.request(params): a request described by one params object, with named callbacks for its
// outcome and its progress, a body by protocol, an output mode, and saving into a file. The
// callbacks run at delivery on the UI thread in the requesting document's namespace, with the
// params object as `this`. A file is written only for a request that succeeded, whole or not at
// all, so a failed transfer never replaces it.
#include <memory>
#include <string>

#include "html/dom/document.h"
#include "tool/async/request.h"
#include "tool/md5.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "tool/whole_file_write.h"
#include "vks/bindings/name_symbols.h"
#include "vks/bindings/script_requests.h"
#include "vks/bindings/view_rows.h"
#include "vks/interp/report.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/prop_readers.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"

namespace vks::view_natives {

namespace {

// What the completion and progress callbacks keep: the view whose machine runs them, the
// requesting document (none for a view without one), the file to save into, the output mode,
// and the callbacks with the params object, pinned while the callbacks live.
struct request_call {
  tool::weak_handle<xview> view;
  tool::weak_handle<html::element> document;
  bool has_document = false;
  tool::wstring to_file;
  int output = output_auto;
  pinned_value success, error, complete, progress, params;
};

// The view, the document's namespace and the params object for a callback; false when the view,
// its machine or the document went away.
struct call_context {
  tool::handle<xview> view;
  tool::handle<html::element> document;
  value ns = UNDEFINED_VALUE;
};

bool context_of(const request_call& call, call_context& out) {
  out.view = call.view.ptr();
  if (!out.view || !out.view->vm || call.params.vm() != out.view->vm.ptr()) return false;
  out.document = call.document.ptr();
  if (call.has_document && !out.document) return false;
  out.ns = out.document && out.document->is_document()
               ? xview::namespace_of(static_cast<html::document*>(out.document.ptr()))
               : UNDEFINED_VALUE;
  if (!is_namespace(out.ns)) out.ns = out.view->vm->global_namespace();
  return true;
}

value count_value(size_t n) { return n <= size_t(INT32_MAX) ? int_value(int32_t(n)) : float_value(double(n)); }

// The saved bytes' MD5 as 32 hexadecimal digits; false when the file was not written whole.
value save_response(VM* vm, const tool::wstring& target, const response_parts& r) {
  tool::wstring path = tool::url::url_to_path(target.view());
  if (!tool::write_whole_file(tool::to_utf8(path.view()).c_str(), r.data.as_slice())) return FALSE_VALUE;
  tool::byte digest[16];
  tool::md5(r.data.as_slice(), digest);
  return vm->new_string_cstr(tool::md5_hex(digest).c_str());
}

// At delivery: the data, then success or error, then complete; a callback that throws ends it.
bool complete_request(const request_call& call, html::request* r) {
  call_context c;
  if (!context_of(call, c)) return true;
  xvm* vm = c.view->vm.ptr();
  GC_vector roots(vm);
  enum { data_slot, params_slot, ns_slot, detail_slot, text_slot, slots };
  roots.items.assign(slots, UNDEFINED_VALUE);
  roots.items[params_slot] = call.params.get();
  roots.items[ns_slot] = c.ns;
  bool ok = r->succeeded == 1;
  value status = int_value(r->status);
  // Calls one callback with (data, status); false when it threw.
  auto call_back = [&](value fn) {
    if (!is_function(fn)) return true;
    value args[2] = {roots.items[data_slot], status};
    bool raised = false;
    c.view->call_script(fn, roots.items[params_slot], args, 2, roots.items[ns_slot], &raised);
    return !raised;
  };
  try {
    if (!call.to_file.is_empty())
      roots.items[data_slot] = ok ? save_response(vm, call.to_file, response_parts_of(r)) : FALSE_VALUE;
    else
      roots.items[data_slot] = response_to_value(vm, response_parts_of(r), call.output);
    if (ok) {
      if (!call_back(call.success.get())) return true;
    } else {
      std::string digits = std::to_string(r->status);
      roots.items[text_slot] = vm->new_string_cstr(digits.c_str());
      roots.items[detail_slot] = vm->new_object(vm->object_class);
      set_property(vm, roots.items[detail_slot], symbol_of("status"), status);
      set_property(vm, roots.items[detail_slot], symbol_of("response"), roots.items[data_slot]);
      roots.items[data_slot] = make_error(vm, 40, roots.items[text_slot], roots.items[detail_slot]);
      if (!call_back(call.error.get())) return true;
    }
    call_back(call.complete.get());
  } catch (const script_exception& e) {
    if (e.code != err_exit) report_unhandled_exception(vm, vm->unhandled_handler);
  }
  return true;
}

bool report_progress(const request_call& call, size_t received, size_t total) {
  call_context c;
  if (!context_of(call, c)) return true;
  value fn = call.progress.get(), params = call.params.get();
  value args[2] = {count_value(received), total ? count_value(total) : UNDEFINED_VALUE};
  c.view->call_script(fn, params, args, 2, c.ns);
  return true;
}

// ---- Reading the params object

// A property that must have one kind when present: error 6 naming the kind otherwise.
bool read_typed(VM* vm, value params, const char* name, bool (*test)(value), const char* kind, value* out) {
  if (!get_prop_any(vm, params, symbol_of(name), out)) return false;
  if (!test(*out)) vm->throw_error(err_type_expected, *out, kind);
  return true;
}

bool function_test(value v) { return is_function(v); }
bool symbol_test(value v) { return is_name_symbol(v); }
bool object_test(value v) { return is_plain_object(v); }

// true, false, "true" or "false"; error 6 "boolean" otherwise.
bool read_boolean(VM* vm, value params, const char* name) {
  value v;
  if (!get_prop_any(vm, params, symbol_of(name), &v)) return false;
  if (v == TRUE_VALUE || v == FALSE_VALUE) return v == TRUE_VALUE;
  if (is_string(v)) {
    tool::wstring text = string_text(v);
    if (text == tool::wstring(u"true")) return true;
    if (text == tool::wstring(u"false")) return false;
  }
  vm->throw_error(err_type_expected, v, "boolean");
}

tool::wstring read_text(VM* vm, value params, const char* name) {
  tool::wstring text;
  get_prop_string(vm, params, name, &text);
  return text;
}

int method_of(value type) {
  static const value post = symbol_of("post"), put = symbol_of("put"), del = symbol_of("delete");
  if (type == post) return html::METHOD_POST;
  if (type == put) return html::METHOD_PUT;
  if (type == del) return html::METHOD_DELETE;
  return html::METHOD_GET;
}

int protocol_of(value protocol) {
  static const value multipart = symbol_of("multipart"), json = symbol_of("json");
  if (protocol == multipart) return protocol_multipart;
  if (protocol == json) return protocol_json;
  return protocol_form;
}

int output_of(value output) {
  static const value modes[] = {symbol_of("stream"), symbol_of("json"), symbol_of("bytes"), symbol_of("string")};
  for (int i = 0; i < 4; ++i)
    if (output == modes[i]) return output_stream + i;
  return output_auto;
}

// The requesting view and document: a View's, else those of the running script's document.
bool requester_of(xvm* x, value self, tool::handle<xview>& v, html::document*& d) {
  if (x->view_class && has_tag(self, tag_object) && dispatch_of(self) == x->view_class) {
    v = view_of(x, self);
    d = v ? v->current_document() : nullptr;
    return bool(v);
  }
  d = x->current_document();
  if (!d) return false;
  for (xview* mine : x->views)
    if (static_cast<html::view*>(mine) == d->view()) v = mine;
  return bool(v);
}

}  // namespace

value request(VM* vm, value self, value) {
  xvm* x = machine(vm);
  tool::handle<xview> v;
  html::document* d = nullptr;
  if (!requester_of(x, self, v, d)) return UNDEFINED_VALUE;
  tool::handle<html::element> hold_document(d);
  need_socket_access(vm);
  value params = arg_at(vm, 0);
  if (!is_plain_object(params)) vm->throw_error(err_type_expected, params, "Object");

  // The values read, kept as roots while the rest is read.
  GC_vector held(vm);
  enum { params_slot, success_slot, error_slot, complete_slot, progress_slot, protocol_slot, type_slot,
         body_slot, headers_slot, output_slot, slots };
  held.items.assign(slots, UNDEFINED_VALUE);
  held.items[params_slot] = params;
  auto typed = [&](const char* name, bool (*test)(value), const char* kind, int slot) {
    value v = UNDEFINED_VALUE;
    if (read_typed(vm, held.items[params_slot], name, test, kind, &v)) held.items[size_t(slot)] = v;
  };
  value given = UNDEFINED_VALUE;
  if (!get_prop_any(vm, held.items[params_slot], symbol_of("url"), &given) || given == UNDEFINED_VALUE ||
      given == NULL_VALUE)
    vm->throw_error(err_text, "no url provided");
  tool::wstring url = print_to_string(vm, given);
  typed("success", function_test, "Function", success_slot);
  typed("error", function_test, "Function", error_slot);
  typed("complete", function_test, "Function", complete_slot);
  typed("progress", function_test, "Function", progress_slot);
  typed("protocol", symbol_test, "Symbol", protocol_slot);
  typed("type", symbol_test, "Symbol", type_slot);
  typed("params", object_test, "Object", body_slot);
  typed("headers", object_test, "Object", headers_slot);
  tool::wstring to_file = read_text(vm, held.items[params_slot], "toFile");
  typed("output", symbol_test, "Symbol", output_slot);
  tool::wstring user = read_text(vm, held.items[params_slot], "username");
  tool::wstring password = read_text(vm, held.items[params_slot], "password");
  bool no_cache = read_boolean(vm, held.items[params_slot], "noCache");
  bool try_sync = read_boolean(vm, held.items[params_slot], "trySync");
  tool::wstring proxy_host = read_text(vm, held.items[params_slot], "proxyHost");
  int32_t proxy_port = html::LENGTH_UNSET;
  get_prop_int(vm, held.items[params_slot], "proxyPort", &proxy_port);

  int protocol = protocol_of(held.items[protocol_slot]);
  tool::string base = d ? d->url().source : tool::string();
  tool::handle<html::request> rq = new_script_request(base.view(), url.view());
  request_headers_from_object(vm, held.items[headers_slot], rq);
  encode_request_body(vm, held.items[body_slot], protocol, rq);
  rq->method = method_of(held.items[type_slot]);
  if (!to_file.is_empty() && !vm->feature_allowed(feature_file_io)) vm->throw_error(err_not_available, "FILE IO");

  int output = protocol == protocol_json ? output_json : output_of(held.items[output_slot]);
  rq->output_kind = uint8_t(output);
  rq->proxy_host = tool::to_utf8(proxy_host.view());
  rq->proxy_port = proxy_port;
  rq->user_name = tool::to_utf8(user.view());
  rq->password = tool::to_utf8(password.view());
  rq->no_cache = no_cache ? 1 : 0;
  if (d) rq->destination = d;

  auto call = std::make_shared<request_call>();
  call->view = v.ptr();
  call->document = d;
  call->has_document = d != nullptr;
  call->to_file = to_file;
  call->output = output;
  call->success.pin(vm, held.items[success_slot]);
  call->error.pin(vm, held.items[error_slot]);
  call->complete.pin(vm, held.items[complete_slot]);
  call->progress.pin(vm, held.items[progress_slot]);
  call->params.pin(vm, held.items[params_slot]);
  rq->add_callback([call](html::request* r) { return complete_request(*call, r); });
  if (is_function(held.items[progress_slot]))
    rq->add_progress_callback(
        [call](html::request*, size_t received, size_t total) { return report_progress(*call, received, total); });

  if (try_sync) {
    start_script_request(v, rq);
  } else {
    // Started from the view's closure queue, once the calling script has returned.
    tool::weak_handle<html::view> weak;
    weak = v.ptr();
    v->post(
        [weak, rq]() {
          if (html::view* at = weak.ptr()) start_script_request(at, rq);
          return true;
        },
        false);
  }
  return x->request_object(rq);
}

}  // namespace vks::view_natives
