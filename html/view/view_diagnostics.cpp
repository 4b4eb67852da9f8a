// A view's diagnostic routing and its ring of kept messages.
#include "html/view/view_diagnostics.h"

#include "tool/debug_output.h"

namespace html {

void view_diagnostics::debug_message(bool debug_mode, int subsystem, int severity,
                                     tool::wchars text) {
  if (interceptor) {
    // Messages the interceptor prints itself must not come back to it.
    tool::handle<view_debug_output> held = interceptor;
    interceptor = nullptr;
    held->output(subsystem, severity, text);
    interceptor = held;
    return;
  }
  debug_write(subsystem, severity, text);
  // Kept only for an output attached later: one attached now has the message already.
  if (debug_mode && !output) push(subsystem, severity, text);
}

int view_diagnostics::debug_write(int subsystem, int severity, tool::wchars text) {
  if (output) {
    tool::handle<view_debug_output> held = output;
    return held->output(subsystem, severity, text);
  }
  tool::debug_output_pair channel = tool::get_debug_output();
  if (channel.callback)
    channel.callback(channel.param, unsigned(subsystem), unsigned(severity), text.start,
                     text.length);
  return 0;
}

void view_diagnostics::push(int subsystem, int severity, tool::wchars text) {
  record& r = ring[write_at];
  r.subsystem = subsystem;
  r.severity = severity;
  r.text = tool::wstring(text);
  write_at = (write_at + 1) % RING_SIZE;
  if (count == RING_SIZE)
    read_at = (read_at + 1) % RING_SIZE;  // the oldest was overwritten
  else
    ++count;
}

bool view_diagnostics::take_oldest(record& r) {
  if (!count) return false;
  r = ring[read_at];
  ring[read_at].text = tool::wstring();
  read_at = (read_at + 1) % RING_SIZE;
  --count;
  return true;
}

void view_diagnostics::set_debug_output(view_debug_output* out) {
  output = out;
  record r;
  while (output && take_oldest(r)) {
    tool::handle<view_debug_output> held = output;
    held->output(r.subsystem, r.severity, r.text.view());
  }
}

void view_diagnostics::hand_kept_to(view_debug_output* to) {
  tool::handle<view_debug_output> held = to;
  record r;
  while (held && take_oldest(r)) held->output(r.subsystem, r.severity, r.text.view());
}

}  // namespace html
