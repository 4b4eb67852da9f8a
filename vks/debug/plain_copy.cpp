// Plain copies through the bridge's checked conversion; its marker records become text.
#include "vks/debug/plain_copy.h"

#include "tool/array_value.h"
#include "tool/function_value.h"
#include "tool/value.h"
#include "vks/bridge/bridge.h"
#include "vks/runtime/tool_value.h"

namespace vks {

namespace {

// The bridge's checked copy marks a container met again on its own path as problem(text), and
// a function, namespace or native object as proxy(its text, ...): both become their text.
void mark_cycles(tool::value& v) {
  if (tool::array_value* a = v.get_array()) {
    for (size_t i = 0; i < a->items.size(); ++i) mark_cycles(a->items[i]);
  } else if (v.is_function() || v.is_map()) {
    tool::function_value* f = v.get_map();
    if (!f) return;
    bool marker = f->name == tool::wstring(u"problem") || f->name == tool::wstring(u"proxy");
    if (v.is_function() && marker && f->params.size()) {
      tool::value text = f->params.value_at(0);
      v = text;
      return;
    }
    for (size_t i = 0; i < f->params.size(); ++i) mark_cycles(f->params.value_at(int(i)));
  }
}

}  // namespace

value plain_copy(VM* vm, value v) {
  tool::value out;
  to_tool_value_checked(out, vm, v);
  mark_cycles(out);
  return to_script_value(vm, out);
}

}  // namespace vks
