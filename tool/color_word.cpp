// Colour words from values, and the printer of direct colour words.
#include "tool/color_word.h"

#include "tool/format.h"
#include "tool/function_value.h"
#include "tool/value.h"

namespace gool {

uint64_t color_v::from_value(const tool::value& v) {
  if (v.type() == tool::value::t_color) return v.payload();
  if (v.is_null() && v.units() == tool::value::string_symbol) return inherit;
  return none;
}

tool::wstring color_print(uint64_t word) {
  if (word == color_v::none) return tool::wstring();
  switch (color_v::tag(word)) {
    case 1:  // colour variables are named by atoms of the style subsystem
      return tool::wstring();
    case 2:
      return reinterpret_cast<tool::function_value*>(uintptr_t(word & 0xFFFFFFFFFFFF))->to_string();
    default:
      break;
  }
  uint32_t c = uint32_t(word);
  int r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF, alpha = 255 - int(c >> 24);
  if (alpha == 0) return tool::wstring(u"transparent");
  char16_t buf[48];
  uint64_t n = alpha == 255 ? tool::format_to(buf, 48, u"rgb(%d,%d,%d)", r, g, b)
                            : tool::format_to(buf, 48, u"rgba(%d,%d,%d,%d%%)", r, g, b,
                                              alpha * 100 / 255);
  return tool::wstring(buf, size_t(n));
}

}  // namespace gool
