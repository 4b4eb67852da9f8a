// The pieces the socket classes share: error symbols and the bytes a value sends.
#include "vks/system/socket_support.h"

#include <uv.h>

#include "tool/utf8.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/symbols.h"

namespace vks {

value status_symbol(int uv_status) {
  const char* text = uv_status < 0 ? uv_strerror(uv_status) : "";
  return symbol_of(tool::chars(text, std::char_traits<char>::length(text)));
}

tool::array<uint8_t> bytes_to_send(VM* vm, value v, const char* expected, lone_surrogates mode, bool* text) {
  tool::array<uint8_t> out;
  if (is_string(v)) {
    *text = true;
    tool::wchars s(string_data(v), string_length(v));
    out.size(ptrdiff_t(s.length * 3));
    out.size(ptrdiff_t(tool::utf16_to_utf8(s, out.head(), mode == lone_surrogates::replaced)));
    return out;
  }
  if (is_bytes(v)) {
    *text = false;
    out.append(bytes_data(v), bytes_length(v));
    return out;
  }
  vm->throw_error(err_type_expected, v, expected);
}

void start_pipe_connect(tool::async::pipe_connection* c, const tool::string& name) {
  int error = 0;
  tool::async::pipe_connection::pipe_path(name.view(), &error);
  if (!error) {
    c->connect_pipe(name.view());
    return;
  }
  tool::handle<tool::async::pipe_connection> hold(c);
  tool::async::dispatch::post(tool::async::dispatch::current(true), [hold, name] { hold->connect_pipe(name.view()); }, false);
}

void turn_away(tool::async::pipe_connection* listener) {
  if (listener->current_state() != tool::async::pipe_connection::listening) return;
  tool::handle<tool::async::pipe_connection> refused = new tool::async::pipe_connection(tool::async::dispatch::current(true));
  if (listener->accept(refused)) refused->close_connection();
}

}  // namespace vks
