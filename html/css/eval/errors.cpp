// Messages of style-expression errors.
#include "html/css/eval/errors.h"

#include <cstdarg>

#include "tool/format.h"

namespace tool::eval {

string format_message(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  uint64_t n = vformat_to(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n > sizeof buffer - 1) n = sizeof buffer - 1;
  return string(buffer, size_t(n));
}

}  // namespace tool::eval
