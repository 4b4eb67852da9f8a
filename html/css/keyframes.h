// html::keyframes: one @keyframes definition, a counted record that a style bag keeps by name:
// its frames in source order, each a position in 0..1 with its declarations.
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/resource.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {

class keyframes : public tool::resource {
 public:
  struct declaration {
    int32_t property_id = 0;
    tool::array<tool::value> values;
  };
  struct frame {
    float position = 0;  // 0..1
    tool::array<declaration> declarations;
  };

  keyframes() = default;
  explicit keyframes(const tool::wstring& keyframes_name) : name(keyframes_name) {}
  tool::chars type_name() const override { return tool::chars("keyframes"); }

  tool::wstring name;
  tool::array<frame> frames;
};

}  // namespace html
