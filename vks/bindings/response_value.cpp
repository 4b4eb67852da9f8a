// A response as a script value, by output mode: a Stream over its text, the parsed JSON value,
// Bytes with its type and URL, or a String; the automatic mode chooses by content type and data.
#include <mutex>

#include "tool/async/charsets.h"
#include "tool/async/request.h"
#include "tool/utf8.h"
#include "tool/wildcard.h"
#include "tool/xjson.h"
#include "vks/bindings/script_requests.h"
#include "vks/bridge/bridge.h"
#include "vks/globals/stream_class.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

// Content types whose data the automatic mode parses as JSON.
const char* const json_types[] = {"text/vkscript*", "application/vkscript*", "application/json*", "text/json*"};

// The text of the data in the named charset, else as UTF-8.
tool::wstring decoded_text(const response_parts& r) {
  tool::wstring text;
  if (!r.charset.is_empty() && tool::decode_bytes(r.data.as_slice(), text, r.charset.view())) return text;
  return tool::from_utf8(r.data.as_slice());
}

value stream_value(VM* vm, const response_parts& r) {
  string_stream_sd* s = nullptr;
  tool::wstring text;
  if (!r.charset.is_empty() && tool::decode_bytes(r.data.as_slice(), text, r.charset.view()))
    s = new string_stream_sd(text.c_str(), text.length());
  else
    s = string_stream_sd::from_utf8(r.data.head(), r.data.size());  // read as UTF-8
  tool::wstring name(r.url.view());
  s->set_name(name.c_str());
  return new_stream_object(vm, s);
}

value json_value(VM* vm, const response_parts& r) {
  tool::wstring source = tool::from_utf8(r.data.as_slice());
  tool::wchars text = source.view();
  bool failed = false;
  tool::value parsed = tool::xjson::parse(text, false, [&](tool::wchars) { failed = true; });
  if (failed) return UNDEFINED_VALUE;
  json_to_value_ctx ctx(vm);
  return ctx.convert(parsed);
}

value bytes_value(VM* vm, const response_parts& r) {
  value b = vm->new_bytes(r.data.head(), r.data.size()), type = UNDEFINED_VALUE, name = UNDEFINED_VALUE;
  protector_t hold(vm, b, type, name);
  tool::wstring type_text = tool::from_utf8(r.content_type.view());
  type = vm->new_string(type_text.view());
  tool::wstring url(r.url.view());
  name = vm->new_string(url.view());
  word_at(b, bw_type) = type;
  word_at(b, bw_name) = name;
  return b;
}

}  // namespace

response_parts response_parts_of(html::request* rq) {
  response_parts out;
  std::lock_guard<std::mutex> guard(rq->transfer_lock());
  out.data = rq->data;
  out.content_type = rq->content_type;
  out.charset = rq->charset;
  out.url = rq->real_url();
  return out;
}

int automatic_output(tool::chars content_type, tool::bytes data) {
  tool::string lower(content_type);
  lower.to_lower();
  for (const char* pattern : json_types)
    if (tool::like(lower.view(), pattern)) return output_json;
  return html::request::is_text(content_type, data) ? output_stream : output_bytes;
}

value response_to_value(VM* vm, const response_parts& r, int mode) {
  if (mode == output_auto) mode = automatic_output(r.content_type.view(), r.data.as_slice());
  value result = UNDEFINED_VALUE;
  protector_t hold(vm, result);
  switch (mode) {
    case output_stream: result = stream_value(vm, r); break;
    case output_json: result = json_value(vm, r); break;
    case output_string: {
      tool::wstring text = decoded_text(r);
      result = vm->new_string(text.view());
      break;
    }
    default: result = bytes_value(vm, r); break;
  }
  return result;
}

}  // namespace vks
