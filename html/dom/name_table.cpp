// Case-insensitive interning of narrow names in first-use order.
#include "html/dom/name_table.h"

namespace html {

uint32_t name_table::find_or_insert(tool::chars name) {
  return tree.find_or_insert(name, [&] {
    size_t end = 0;
    while (end < name.length && name[end]) ++end;
    names.push(tool::string(tool::chars(name.start, end)));
    return uint32_t(names.size());
  });
}

tool::string name_table::name_of(uint32_t n) const {
  if (n == 0 || n > names.size()) return tool::string();
  return names[n - 1];
}

}  // namespace html
