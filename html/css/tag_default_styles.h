// The default declaration list of every tag, which the cascade applies before any sheet: the
// display of the tag's kind and the user-agent declarations of the HTML, engine and SVG tags.
// Built once when the name tables are set up and released with them.
#pragma once

#include <cstdint>

#include "tool/value.h"

namespace html {

class style_prop_list;

// Gives every tag row a new list with its declarations (under the global names lock).
void build_tag_default_styles();
// The list of a tag, or null when the tag has none (not built yet, or a tag named later).
style_prop_list* tag_default_style(int32_t tag_id);

namespace style_value {
// A constant provider of the builder: stores the integer 1 in `out` and answers it.
tool::value& set_one(tool::value& out);
}  // namespace style_value

}  // namespace html
