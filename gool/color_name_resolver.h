// gool::color_name_resolver: resolves colour variables by name atom, and the current colour, for
// whatever paints (an element answers from its variables and its used style). Colours are the
// 64-bit tagged colour words of gool::color_v.
#pragma once

#include <cstdint>

namespace gool {

class color_name_resolver {
 public:
  virtual bool resolve_color_name(uint32_t name, uint64_t& out) = 0;
  virtual bool current_color(uint64_t& out) = 0;

 protected:
  ~color_name_resolver() = default;
};

}  // namespace gool
