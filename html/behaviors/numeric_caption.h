// The caption of a composite input (the numeric, date and time inputs): an inner `caption`
// element whose own behaviour edits the text while the input keeps the real focus on its own
// element. These helpers find the caption and hand it the focus changes and commands the input
// receives.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tool {
class value;
}

namespace html {
class element;
class event_command;
class view;
}  // namespace html

namespace html::behavior {

// The first `caption` met in a depth-first walk below the element (the element itself excluded);
// null when there is none.
html::element* find_caption(html::element* e);

// Whether the element has exactly n element children.
bool has_element_children(html::element* e, int n);
// Whether the first elements of a depth-first walk below the element have these tags.
bool walk_starts_with(html::element* e, std::initializer_list<int> tags);
// Marks a part the input made (synthetic, not focusable: the input keeps the focus). The state
// word is read from the attributes first, so it survives the part's insertion.
void mark_inner_part(html::element* e);

// Shows (or hides) the input's focus in its caption: sets (clears) the caption's :current state
// and delivers GOT_FOCUS (LOST_FOCUS) with the cause to the caption's behaviours, so that its
// editor shows or hides its caret while the input keeps the focus.
void forward_focus_to_caption(html::view* v, html::element* caption, bool gained, uint32_t cause);

// The same for a caption edited by a masked edit, which follows FOCUS_IN and FOCUS_OUT: sets
// (clears) :current, drops the caption's layout and measures it again, then delivers the focus
// event with the cause.
void forward_focus_to_masked_caption(html::view* v, html::element* caption, bool gained, uint32_t cause);

// Makes a named call on the element's behaviours (as a script's `xcall` does); the result goes to
// `result` when given. False without a view or when no behaviour takes the call.
bool call_named(html::view* v, html::element* e, const char* name, int argc, const tool::value* argv,
                tool::value* result = nullptr);

// Hands the command to the behaviours of the element's caption and answers theirs; false when the
// element has no caption.
bool forward_command_to_caption(html::view* v, html::element* e, html::event_command& evt);

}  // namespace html::behavior
