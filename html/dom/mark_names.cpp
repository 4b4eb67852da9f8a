// The mark-name table: a case-insensitive name table of its own, numbered in order of first use.
#include "html/dom/mark_names.h"

#include "html/dom/name_table.h"

namespace html {

uint16_t name_bit16(tool::chars name) {
  static name_table marks(32);
  uint32_t n = marks.find_or_insert(name);
  return n >= 1 && n <= 16 ? uint16_t(1u << (n - 1)) : uint16_t(0);  // 0: a full table
}

bool marks_have_name(uint16_t marks, tool::chars name) {
  return marks != 0 && (marks & name_bit16(name)) != 0;
}

}  // namespace html
