// The Graphics.Text class: formatted text over a detached text block, drawn by Graphics.drawText.
#pragma once

#include "vks/runtime/value.h"

namespace html {
class text_layout_block;
}

namespace vks {

class xvm;

// Defines the class in the machine's current namespace (inside the Graphics class).
void register_text_class(xvm* vm);
// The layout a Text object holds (no reference added); null for any other value or after destroy.
html::text_layout_block* text_of_object(xvm* vm, value v);

}  // namespace vks
