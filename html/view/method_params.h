// The record of a method call offered to behaviours (event group METHOD_CALL). Method id 0 is a
// click; id 255 is a script call, whose record is an html::script_call_params.
#pragma once

#include <cstdint>

#include "tool/string.h"
#include "tool/value.h"

namespace html {

inline constexpr uint32_t METHOD_CLICK = 0;
inline constexpr uint32_t METHOD_SCRIPT_CALL = 255;

struct method_params {
  explicit method_params(uint32_t id) : method_id(id) {}
  virtual ~method_params() = default;
  uint32_t method_id;
};

// A script calling a behaviour by name: the name, the arguments and the result slot.
struct script_call_params : method_params {
  script_call_params(tool::chars n, int count, const tool::value* args)
      : method_params(METHOD_SCRIPT_CALL), name(n), argc(count), argv(args) {}
  tool::string name;
  int argc;
  const tool::value* argv;
  tool::value result;
};

}  // namespace html
