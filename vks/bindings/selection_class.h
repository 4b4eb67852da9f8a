// The Selection class: script objects over an editor's selection context (caret, anchor, moves,
// the selected text and HTML, named marks, boxes and selected elements). Each object holds one
// reference on its context; `applyMark` and `clearMark` also work on the class with positions.
#pragma once

#include "vks/runtime/value.h"

namespace html {
class element;
class selection_ctx;
}  // namespace html

namespace vks {

class xvm;

// Defines the class in the machine's current namespace (after Image).
void register_selection_class(xvm* vm);
// A new Selection object over the context (which it references); null for no context.
value new_selection_object(xvm* vm, html::selection_ctx* ctx);
// The selection context an element's own editing behaviour keeps; null when none does.
html::selection_ctx* editing_selection_of(html::element* e);

}  // namespace vks
