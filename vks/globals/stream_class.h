// The Stream class over script streams (files, strings, printing, printf and scanf, characters
// and lines, the << operator), the stream that forwards to one of the machine's standard-stream
// slots, and the globals stdin, stdout and stderr over such streams.
#pragma once

#include "vks/runtime/stream.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

// Forwards to whatever stream one of the machine's three slots holds when it is used.
class indirect_stream : public stream {
 public:
  explicit indirect_stream(stream** slot) : slot(slot) {}
  int get_char() override { return *slot ? (*slot)->get_char() : -1; }
  bool put_char(int code) override { return *slot && (*slot)->put_char(code); }
  bool flush_line() override { return *slot && (*slot)->flush_line(); }
  int64_t position() override { return *slot ? (*slot)->position() : -1; }
  bool seek(int64_t pos) override { return *slot && (*slot)->seek(pos); }
  bool is_output() const override { return *slot && (*slot)->is_output(); }
  bool is_input() const override { return *slot && (*slot)->is_input(); }
  void set_name(const char16_t* n) override {
    if (*slot) (*slot)->set_name(n);
  }
  const char16_t* name() const override { return *slot ? (*slot)->name() : nullptr; }
  bool close_resource() override { return true; }
  bool destroy_on_close() const override { return true; }
  stream* target() const { return *slot; }

 private:
  stream** slot;
};

// The stream a standard-stream global forwards to now; any other stream itself. A stream put
// into the slot it forwards from would otherwise forward to itself.
inline stream* forwarded_stream(stream* s) {
  for (int hops = 0; hops < 4; ++hops) {
    auto* through = dynamic_cast<indirect_stream*>(s);
    if (!through) break;
    s = through->target();
  }
  return s;
}

// Defines the class Stream in the root namespace, the three standard-stream globals and the
// String members printf and scanf.
void define_stream_class(VM* vm);
// A new Stream object over `s`; the object closes it when finalised.
value new_stream_object(VM* vm, stream* s);
// Whether the value is a Stream object (open or closed).
bool is_stream_object(value v);
// The stream of a Stream object, or null (not a Stream, or closed).
stream* stream_of(VM* vm, value v);

// A value's printed form: a value list prints its last item, void prints as undefined.
bool print_printed(VM* vm, value v, stream* out);
// A String's characters, a symbol's name, anything else its printed form.
bool print_text(VM* vm, value v, stream* out);

}  // namespace vks
