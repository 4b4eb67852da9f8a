// Names of classes and namespaces as text.
#include "vks/interp/class_names.h"

#include <vector>

#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

// The name symbol of a Class or Namespace, or 0 when it has none.
value name_symbol(value v) {
  if (!is_class(v) && !is_namespace(v)) return 0;
  value name = word_at(v, cw_name);
  // null (the global namespace) and undefined are symbols too, but no names.
  return is_symbol(name) && name != NULL_VALUE && name != UNDEFINED_VALUE ? name : 0;
}

}  // namespace

std::u16string class_name_text(value cls) {
  if (!is_class(cls)) return {};
  value name = name_symbol(cls);
  return name ? symbol_name(name) : std::u16string();
}

std::u16string class_full_name(value cls) {
  std::vector<value> path;
  // The enclosing links were set when each holder was made, so they end; the check keeps a
  // damaged chain from looping.
  for (value v = cls; name_symbol(v); v = word_at(v, cw_enclosing)) {
    bool met = false;
    for (value p : path) met = met || p == v;
    if (met) break;
    path.push_back(v);
  }
  std::u16string text;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (!text.empty()) text += u'.';
    text += symbol_name(word_at(*it, cw_name));
  }
  return text;
}

std::u16string object_class_name(value obj) {
  if (!has_object_layout(obj)) return {};
  value name = name_symbol(word_at(obj, ow_proto));
  return name ? symbol_name(name) : std::u16string();
}

}  // namespace vks
