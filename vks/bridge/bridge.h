// Script values and engine values (tool::value) converted both ways. Script to engine is shallow
// (arrays, objects and functions stay live behind an object proxy), isolated (plain copies) or
// checked (plain copies with "problem" and "proxy" markers, for debuggers); engine to script goes
// through one conversion context per top-level call, which makes equal texts one String and maps
// a container met again to the script object already made for it. No conversion recurses past
// 1,000 levels (error 31), and none follows a cycle.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "tool/value.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

// Containers nested deeper than this are not converted.
constexpr int bridge_max_depth = 1000;

// Script to engine. With `isolate` arrays and objects are copied out as engine arrays and maps
// (a container met again on its own path gives the "problem" call value); otherwise they stay
// live behind an object proxy.
void to_tool_value(tool::value& out, VM* vm, value v, bool isolate);
// Script to engine as a deep copy with "problem" markers for cycles and "proxy" call values for
// functions, namespaces and native objects.
void to_tool_value_checked(tool::value& out, VM* vm, value v);
// The plain copy an object proxy gives: arrays, objects and classes copied as in isolated mode,
// functions and native instances as maps of their own properties, anything else null.
void isolated_copy(tool::value& out, VM* vm, value v);

// Engine to script for one top-level conversion.
class json_to_value_ctx : public gc_callback {
 public:
  json_to_value_ctx(VM* vm, bool raise = false);
  void forward(VM* vm) override;
  value convert(const tool::value& v);
  // One String per distinct text within this conversion.
  value intern_string(const char16_t* text, size_t n);
  // Maps are revived through this function (`this` the Object being built, arguments key and
  // value); 0 for none.
  value reviver = 0;

 private:
  value convert_at(const tool::value& v, int depth);
  value convert_array(const tool::value& v, int depth);
  value convert_map(const tool::value& v, int depth);
  value convert_call(const tool::value& v, int depth);
  value convert_object(const tool::value& v);
  value convert_resource(const tool::value& v);
  value convert_color(const tool::value& v);
  value remember(const void* container, value made);
  // The value made for a container met before in this conversion; else checks the depth (error
  // 31 past the limit) and the native stack before the container is converted.
  bool met_before(const void* container, int depth, value* out);

  VM* machine;
  bool raise;
  std::unordered_map<std::u16string, uint32_t> strings;  // text -> index into `made`
  std::unordered_map<const void*, uint32_t> containers;  // engine block -> index into `made`
  std::vector<value> made;     // Strings and containers made, for the whole conversion
  std::vector<value> pending;  // keys waiting for their values, innermost last
};

// The installed conversion of engine values (the runtime's to_script_value reaches it).
value convert_to_script(VM* vm, const tool::value& v, bool raise);
// A script Object of the pairs of an engine map or call value; keyless pairs take their
// position as an integer key, and a "prototype" key is skipped.
value map_to_object(VM* vm, const tool::value& map);

// Installs the conversions and the native functor call into the runtime (once per process).
void install_bridge();

}  // namespace vks
