// vks::virtual_console_stream: the standard streams of a window's machine. Characters gather in a
// line buffer per stream and go out one line at a time (the line feed included) as debug output
// of subsystem 3 (script): to the owner view, or without one to the process-wide debug-output
// channel. Output lines have severity 0, error lines 2; the input stream reads nothing.
#pragma once

#include <string>

#include "tool/handle.h"
#include "tool/weak.h"
#include "vks/runtime/stream.h"

namespace html {
class view;
}

namespace vks {

class virtual_console_stream : public stream {
 public:
  enum kind_t { input = 0, output = 1, error = 2 };
  virtual_console_stream(kind_t kind, html::view* owner);
  ~virtual_console_stream() override;
  int get_char() override { return -1; }
  bool put_char(int code) override;
  bool flush_line() override;
  bool is_output() const override { return kind != input; }
  bool is_input() const override { return kind == input; }
  kind_t stream_kind() const { return kind; }
  // Gives the stream its kind and the view it prints to (null: the process channel).
  void bind(kind_t k, html::view* v) {
    kind = k;
    owner = v;
  }
  html::view* owner_view() const { return owner.ptr(); }

 private:
  kind_t kind;
  tool::weak_handle<html::view> owner;
  std::u16string line;
};

}  // namespace vks
