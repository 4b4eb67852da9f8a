// The frame family's makers: "frame", "history", "frame-set", "form", "style-bag" and
// "hyperlink", set in that order; a later maker of a name replaces the earlier one.
#pragma once

namespace html::behavior {

void register_frame_factories();

}  // namespace html::behavior
