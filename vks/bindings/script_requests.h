// What the two script request natives (View.request and Element.request) share: the socket
// check, the request made for a URL, its headers and body from script objects, the start through
// the view, and the response turned into a script value by output mode.
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/string.h"
#include "vks/runtime/value.h"

namespace html {
class request;
class view;
}  // namespace html

namespace vks {

class VM;

// How the params object becomes the body.
enum body_protocol : uint8_t {
  protocol_form = 0,
  protocol_multipart = 1,
  protocol_json = 2,
};

// How the response becomes a script value.
enum output_mode : uint8_t {
  output_auto = 0,
  output_stream = 1,
  output_json = 2,
  output_bytes = 3,
  output_string = 4,
};

// The content type of JSON bodies.
inline constexpr const char* json_content_type = "application/json;charset=utf-8";

// Error 29 "SOCKET IO" unless running code may use sockets.
void need_socket_access(VM* vm);
// A new raw request for the script's URL text: percent-escaped and resolved against the base
// (taken as given without a base).
tool::handle<html::request> new_script_request(tool::chars base, tool::wchars url);
// Each own property of the object as a request header, name and text value in UTF-8; a name
// met again, in any letter case, keeps the last value.
void request_headers_from_object(VM* vm, value headers, html::request* rq);
// The params object encoded into the request by the protocol; a value that is not an Object
// adds nothing. Values JSON cannot hold raise error 6.
void encode_request_body(VM* vm, value params, int protocol, html::request* rq);
// Hands the request to the view's router and delivers it at once when it completed there; true
// when the view took it (it completed, or a transfer or the host has it).
bool start_script_request(html::view* v, html::request* rq);

// A response as the conversion reads it: a copy taken under the request's transfer lock, so a
// transfer still running never writes what is being converted.
struct response_parts {
  tool::array<tool::byte> data;
  tool::string content_type;
  tool::string charset;
  tool::string url;  // the absolute final URL
};
response_parts response_parts_of(html::request* rq);

// The mode output_auto stands for with this content type and data: JSON for the JSON and script
// types, a stream for text, else bytes.
int automatic_output(tool::chars content_type, tool::bytes data);
// The response as a script value by the mode (output_auto chooses as above). JSON that does
// not parse gives undefined.
value response_to_value(VM* vm, const response_parts& r, int mode);

}  // namespace vks
