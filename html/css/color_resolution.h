// The colour readers and resolution with a nesting depth: colour variables and deferred calls can
// refer to themselves, so every step that resolves a word in turn counts one level and stops at a
// limit.
#pragma once

#include "html/css/color_value.h"

namespace gool::detail {

constexpr int color_depth_limit = 16;

// A value read as a colour word; `css` selects from_value_css's rules over from_value's.
color_v read_color_value(const tool::value& v, bool css, int depth);
// The pixel of a word: past the depth limit a variable gives its fallback and a call 0.
argb color_pixel(uint64_t word, color_name_resolver* resolver, int depth);
bool eval_color_call(tool::function_value* f, color_v& out, color_name_resolver* resolver, int depth);

}  // namespace gool::detail
