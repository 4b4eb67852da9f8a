// The debug-output pair, its default sink on standard error, and formatted printing to it.
#include "tool/debug_output.h"

#include <unistd.h>

#include <mutex>

#include "tool/format.h"
#include "tool/string.h"
#include "tool/utf8.h"

namespace tool {

namespace {

// The pair is copied out under the lock and the callback runs outside it, so that a callback
// may print or replace the pair itself.
std::mutex pair_lock;
debug_output_pair current{default_debug_output, nullptr};

class text_sink : public format_sink<char> {
 public:
  bool write(const char* p, size_t n) override { return text.append(chars(p, n)); }
  string text;
};

}  // namespace

void default_debug_output(void*, unsigned, unsigned, const char16_t* text, size_t length) {
  string utf8 = to_utf8(wchars(text, length));
  const char* p = utf8.c_str();
  size_t left = utf8.length();
  while (left) {
    ssize_t n = ::write(2, p, left);
    if (n <= 0) break;
    p += n;
    left -= size_t(n);
  }
}

debug_output_pair set_debug_output(debug_output_pair pair) {
  std::lock_guard<std::mutex> hold(pair_lock);
  debug_output_pair was = current;
  current = pair;
  return was;
}

debug_output_pair get_debug_output() {
  std::lock_guard<std::mutex> hold(pair_lock);
  return current;
}

void debug_vprint(unsigned subsystem, unsigned severity, const char* format, va_list args) {
  debug_output_pair out = get_debug_output();
  if (!out.callback) return;
  text_sink sink;
  vformat(sink, format, args);
  wstring text = from_utf8(sink.text.view());
  out.callback(out.param, subsystem, severity, text.c_str(), text.length());
}

void debug_print(unsigned subsystem, unsigned severity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  debug_vprint(subsystem, severity, format, args);
  va_end(args);
}

}  // namespace tool
