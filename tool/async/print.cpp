// tool::print: the formatting engine writing to the standard output.
#include "tool/async/print.h"

#include <cstdarg>
#include <cstdio>

#include "tool/format.h"

namespace tool {

namespace {

struct stdout_sink : format_sink<char> {
  bool write(const char* p, size_t n) override { return std::fwrite(p, 1, n, stdout) == n; }
};

}  // namespace

void print(const char* format, ...) {
  stdout_sink out;
  va_list args;
  va_start(args, format);
  vformat(out, format, args);
  va_end(args);
}

}  // namespace tool
