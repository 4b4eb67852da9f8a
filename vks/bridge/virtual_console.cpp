// The virtual console: a line goes out only when its line feed is written, so a view receives
// whole lines and a line never ended stays buffered until the next flush.
#include "vks/bridge/virtual_console.h"

#include "html/view/view.h"
#include "tool/debug_output.h"

namespace vks {

namespace {
constexpr int script_subsystem = 3;
}

virtual_console_stream::virtual_console_stream(kind_t kind, html::view* owner)
    : kind(kind), owner(owner) {}

virtual_console_stream::~virtual_console_stream() = default;

bool virtual_console_stream::put_char(int code) {
  if (kind == input || code < 0) return false;
  if (code > 0xFFFF) {
    code -= 0x10000;
    line.push_back(char16_t(0xD800 + (code >> 10)));
    line.push_back(char16_t(0xDC00 + (code & 0x3FF)));
    return true;
  }
  line.push_back(char16_t(code));
  return code == '\n' ? flush_line() : true;
}

bool virtual_console_stream::flush_line() {
  if (line.empty()) return true;
  int severity = kind == output ? 0 : 2;
  std::u16string text;
  text.swap(line);
  if (html::view* v = owner.ptr()) {
    v->debug_output(script_subsystem, severity, tool::wchars(text.data(), text.size()));
    return true;
  }
  tool::debug_output_pair channel = tool::get_debug_output();
  if (channel.callback)
    channel.callback(channel.param, script_subsystem, unsigned(severity), text.data(), text.size());
  return true;
}

}  // namespace vks
