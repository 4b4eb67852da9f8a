// Case-insensitive interning of narrow names in first-use order.
#include "html/dom/name_table.h"

#include "html/dom/lowered_name.h"

namespace html {

uint32_t name_table::find_or_insert(tool::chars name) {
  lowered_name key(name);
  size_t before = names.size();
  int index = names.get_index(key.view(), true);
  if (names.size() != before) names.value_at(index) = tool::string(name);
  return uint32_t(index) + 1;
}

uint32_t name_table::find(tool::chars name) const {
  lowered_name key(name);
  return uint32_t(names.index_of(key.view()) + 1);
}

tool::string name_table::name_of(uint32_t n) const {
  if (n == 0 || n > names.size()) return tool::string();
  return names.value_at(int(n - 1));
}

}  // namespace html
