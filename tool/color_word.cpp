// The colour word's function references and its printer.
#include "tool/color_word.h"

#include <atomic>

#include "tool/format.h"
#include "tool/function_value.h"

namespace gool {

namespace color_word {

tool::function_value* function_of(uint64_t word) {
  if (tag(word) != 2) return nullptr;
  return reinterpret_cast<tool::function_value*>(uintptr_t(word & 0xFFFFFFFFFFFF));
}

uint64_t of_function(tool::function_value* f) {
  uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(f));
  if (!f || address >> 48) return 0;
  return uint64_t(2) << 62 | address;
}

void add_ref(uint64_t word) {
  if (tool::function_value* f = function_of(word)) f->add_ref();
}

void release(uint64_t word) {
  if (tool::function_value* f = function_of(word)) f->release();
}

}  // namespace color_word

namespace {
std::atomic<color_atom_namer> atom_namer{nullptr};
}

void set_color_atom_namer(color_atom_namer namer) { atom_namer.store(namer); }

tool::wstring color_print(uint64_t word) {
  if (word == color_word::none) return tool::wstring();
  char16_t buf[48];
  switch (color_word::tag(word)) {
    case 1: {
      color_atom_namer namer = atom_namer.load();
      tool::string name = namer ? namer(color_word::code(word)) : tool::string();
      tool::wstring text(u"color(");
      text += tool::wstring(name.c_str());
      text += u")";
      return text;
    }
    case 2:
      return color_word::function_of(word)->to_string();
    default:
      break;
  }
  uint32_t c = uint32_t(word);
  int r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF, alpha = 255 - int(c >> 24);
  if (alpha == 0) return tool::wstring(u"transparent");
  uint64_t n = alpha == 255 ? tool::format_to(buf, 48, u"rgb(%d,%d,%d)", r, g, b)
                            : tool::format_to(buf, 48, u"rgba(%d,%d,%d,%d%%)", r, g, b,
                                              alpha * 100 / 255);
  return tool::wstring(buf, size_t(n));
}

}  // namespace gool
