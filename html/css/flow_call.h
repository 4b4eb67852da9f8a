// html::flow_call: the call that defined a style's grid or columns flow, kept in the style's
// flow parameters and compared by the call's name and arguments.
#pragma once

#include <cstdint>

#include "html/css/style_object.h"
#include "tool/function_value.h"
#include "tool/handle.h"

namespace html {

class flow_call : public style_object {
 public:
  static constexpr uint32_t kind_code = 0x666C6F77;  // "flow"
  explicit flow_call(tool::function_value* f) : call(f) {}
  tool::chars type_name() const override { return tool::chars("flow_call"); }
  uint32_t kind() const override { return kind_code; }
  uint32_t hash() const override { return call ? call->hash() : 0; }
  bool equals(const style_object& other) const override {
    const auto& o = static_cast<const flow_call&>(other);
    if (!call || !o.call) return call == o.call;
    return call->equals(*o.call);
  }
  // The flow parameters of a style as a flow call, or null.
  static const flow_call* of(const style_object* o) {
    return o && o->kind() == kind_code ? static_cast<const flow_call*>(o) : nullptr;
  }

  tool::handle<tool::function_value> call;
};

}  // namespace html
