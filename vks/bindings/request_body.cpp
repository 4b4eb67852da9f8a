// The common steps of the script request natives: the socket check, the request for a URL, the
// headers and the body (form parameters, multipart/form-data, JSON) from script objects, and the
// start through the view's router.
// Every value is read into native text before the next allocation: an allocation may move them.
#include <string>

#include "html/view/view.h"
#include "tool/async/internet.h"
#include "tool/async/multipart_composer.h"
#include "tool/async/request.h"
#include "tool/async/response_headers.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "vks/bindings/script_requests.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/value_printer.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

constexpr size_t utf8_signature_length = 3;

// The name of a property key as text: a symbol's name, a String's characters, else its print.
tool::wstring key_text(VM* vm, value key) {
  if (is_symbol(key) || is_string(key)) return string_text(key);
  return print_to_string(vm, key);
}

// The text form of a value, as `+ ""` would give it.
tool::wstring text_form(VM* vm, value v) { return string_text(to_string_value(vm, v)); }

// The own properties of the object in insertion order, as key and value pairs.
void own_properties(VM* vm, value obj, GC_vector& pairs) {
  protector_t hold(vm, obj);
  load_object(vm, &obj);
  object_props_in_order(obj, pairs);
}

void encode_form(VM* vm, value params, html::request* rq) {
  GC_vector pairs(vm);
  own_properties(vm, params, pairs);
  for (size_t i = 0; i + 1 < pairs.items.size(); i += 2) {
    tool::wstring name = key_text(vm, pairs.items[i]);
    tool::wstring text = print_to_string(vm, pairs.items[i + 1]);
    rq->parameters.push({name, text});
  }
}

// A Bytes value's String property by word, as UTF-16; empty when it holds no String.
tool::wstring bytes_text(value b, unsigned word) {
  value v = word_at(b, word);
  return is_string(v) ? string_text(v) : tool::wstring();
}

void encode_multipart(VM* vm, value params, html::request* rq) {
  GC_vector pairs(vm);
  own_properties(vm, params, pairs);
  html::multipart_composer body(rq);
  for (size_t i = 0; i + 1 < pairs.items.size(); i += 2) {
    tool::string name = tool::to_utf8(key_text(vm, pairs.items[i]).view());
    value v = pairs.items[i + 1];
    if (is_bytes(v)) {
      tool::string file_name = tool::url::escape(bytes_text(v, bw_name).view());
      tool::string type = tool::to_utf8(bytes_text(v, bw_type).view());
      body.add_file(name.view(), tool::bytes(bytes_data(v), bytes_length(v)), file_name.view(), type.view());
      continue;
    }
    tool::wstring text = text_form(vm, v);
    body.add_field(name.view(), text.view());
  }
  body.close();
}

void encode_json(VM* vm, value params, html::request* rq) {
  string_stream text;
  text.set_limit(vm->object_limit());
  if (!print_json(vm, params, &text) && text.overflowed()) vm->throw_error(err_memory);
  tool::array<uint8_t> bytes = text.read_all_bytes();
  rq->data.clear();
  // The stream's text stands behind the UTF-8 signature, which the body leaves out.
  if (bytes.size() > utf8_signature_length)
    rq->data.append(bytes.head() + utf8_signature_length, bytes.size() - utf8_signature_length);
  rq->content_type = json_content_type;
}

}  // namespace

void need_socket_access(VM* vm) {
  if (!vm->feature_allowed(feature_socket_io)) vm->throw_error(err_not_available, "SOCKET IO");
}

tool::handle<html::request> new_script_request(tool::chars base, tool::wchars url) {
  tool::string escaped = tool::url::escape(url);
  tool::string full = base.empty() ? escaped : html::combine_url(base, escaped.view());
  return tool::handle<html::request>(new html::request(full.view(), html::DATA_RAW));
}

void request_headers_from_object(VM* vm, value headers, html::request* rq) {
  if (!is_plain_object(headers)) return;
  GC_vector pairs(vm);
  own_properties(vm, headers, pairs);
  for (size_t i = 0; i + 1 < pairs.items.size(); i += 2) {
    tool::string name = tool::to_utf8(key_text(vm, pairs.items[i]).view());
    tool::string text = tool::to_utf8(text_form(vm, pairs.items[i + 1]).view());
    // Header names are compared without case: a name given again replaces the earlier one.
    while (const tool::string* old = html::find_header(rq->request_headers, name.view())) {
      for (const auto& p : rq->request_headers)
        if (&p.value == old) {
          rq->request_headers.remove(tool::string(p.key));
          break;
        }
    }
    rq->request_headers[name] = text;
  }
}

void encode_request_body(VM* vm, value params, int protocol, html::request* rq) {
  if (!is_plain_object(params)) return;
  switch (protocol) {
    case protocol_multipart: encode_multipart(vm, params, rq); break;
    case protocol_json: encode_json(vm, params, rq); break;
    default: encode_form(vm, params, rq); break;
  }
}

bool start_script_request(html::view* v, html::request* rq) {
  tool::handle<html::view> hold(v);
  tool::handle<html::request> hold_request(rq);
  v->load_and_deliver(rq, false);
  return rq->is_done() || rq->get_pump() != nullptr;
}

}  // namespace vks
