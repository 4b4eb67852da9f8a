// The caption of a composite input (the numeric, date and time inputs): an inner `caption`
// element whose own behaviour edits the text while the input keeps the real focus on its own
// element. These helpers find the caption and hand it the focus changes and commands the input
// receives.
#pragma once

#include <cstdint>

namespace html {
class element;
class event_command;
class view;
}  // namespace html

namespace html::behavior {

// The first `caption` met in a depth-first walk below the element (the element itself excluded);
// null when there is none.
html::element* find_caption(html::element* e);

// Shows (or hides) the input's focus in its caption: sets (clears) the caption's :current state
// and delivers GOT_FOCUS (LOST_FOCUS) with the cause to the caption's behaviours, so that its
// editor shows or hides its caret while the input keeps the focus.
void forward_focus_to_caption(html::view* v, html::element* caption, bool gained, uint32_t cause);

// Hands the command to the behaviours of the element's caption and answers theirs; false when the
// element has no caption.
bool forward_command_to_caption(html::view* v, html::element* e, html::event_command& evt);

}  // namespace html::behavior
