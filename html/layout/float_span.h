// html::float_span and html::float_range: the inclusive spans and bands the float queries take
// and answer.
#pragma once

#include <cstdint>

namespace html {

// An inclusive horizontal span [left, right]; its width counts 0 when negative.
struct float_span {
  int32_t left = 0, right = -1;
  int32_t width() const;
  bool operator==(const float_span&) const = default;
};

// An inclusive vertical range [top, bottom].
struct float_range {
  int32_t top = 0, bottom = -1;
  bool operator==(const float_range&) const = default;
};

}  // namespace html
