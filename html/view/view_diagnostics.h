// html::view_diagnostics: where a view's diagnostic messages go — an interceptor that sees each
// message alone, the view's debug-output object, or the process-wide debug channel — and the
// ring that keeps the latest messages in debug mode until an output object is attached.
#pragma once

#include <cstddef>

#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace html {

// A sink for a view's messages (the host's per-window sink, the script log handler).
class view_debug_output : public tool::resource {
 public:
  virtual int output(int subsystem, int severity, tool::wchars text) = 0;
};

class view_diagnostics {
 public:
  static constexpr size_t RING_SIZE = 200;

  // With an interceptor, the message goes to it alone, the interceptor being detached while it
  // runs. Otherwise it is written; in debug mode it is also kept while no output is attached.
  void debug_message(bool debug_mode, int subsystem, int severity, tool::wchars text);
  // To the output object, else to the process-wide channel, else nowhere (0).
  int debug_write(int subsystem, int severity, tool::wchars text);
  // Attaches (or with null detaches) the output object and hands it the kept messages, oldest
  // first.
  void set_debug_output(view_debug_output* out);
  void set_interceptor(view_debug_output* in) { interceptor = in; }
  // Hands the kept messages, oldest first, to `to` and forgets them.
  void hand_kept_to(view_debug_output* to);

  view_debug_output* get_debug_output() const { return output.ptr(); }
  view_debug_output* get_interceptor() const { return interceptor.ptr(); }
  size_t kept() const { return count; }

 private:
  struct record {
    int subsystem = 0;
    int severity = 0;
    tool::wstring text;
  };
  void push(int subsystem, int severity, tool::wchars text);
  // Takes the oldest kept message out of the ring; false when none is kept.
  bool take_oldest(record& r);

  record ring[RING_SIZE];
  size_t write_at = 0;
  size_t read_at = 0;
  size_t count = 0;
  tool::handle<view_debug_output> interceptor;
  tool::handle<view_debug_output> output;
};

}  // namespace html
