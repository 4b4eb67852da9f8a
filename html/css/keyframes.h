// html::keyframes: one @keyframes definition, a counted record that a style bag keeps by name.
// The bag only finds it and shares it; its frames belong to the animation code.
#pragma once

#include "tool/resource.h"
#include "tool/string.h"

namespace html {

class keyframes : public tool::resource {
 public:
  keyframes() = default;
  explicit keyframes(const tool::wstring& keyframes_name) : name(keyframes_name) {}
  tool::chars type_name() const override { return tool::chars("keyframes"); }

  tool::wstring name;
};

}  // namespace html
