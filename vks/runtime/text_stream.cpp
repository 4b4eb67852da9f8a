// The UTF-16 text stream: characters one at a time (the bulk appends are inline).
#include "vks/runtime/text_stream.h"

namespace vks {

bool text_stream::put_char(int code) {
  if (code < 0) return true;
  if (code <= 0xFFFF) return put_unit(char16_t(code));
  if (code > 0x10FFFF) return true;
  char16_t pair[2] = {char16_t(0xD800 + ((code - 0x10000) >> 10)),
                      char16_t(0xDC00 + ((code - 0x10000) & 0x3FF))};
  return put_units(pair, 2);
}

}  // namespace vks
