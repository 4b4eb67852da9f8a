// Searches for named elements that link handling shares: page text is compared with the "id" and
// "name" attributes exactly, never turned into a selector.
#pragma once

#include "tool/string.h"

namespace html {

class element;
class view;

// Whether the element's "id" or "name" attribute is the text.
bool is_named(html::element* e, tool::wchars text);
// The first element below the root whose id or name is the text; nested documents not entered.
html::element* find_anchor(html::view* v, html::element* root, tool::wchars text);
// The first element below the root, nested documents entered, whose id or name is the text and
// that is a visible FRAME or IFRAME, or with `frame_tag_only` any FRAME.
html::element* find_frame(html::view* v, html::element* root, tool::wchars text, bool frame_tag_only = false);

}  // namespace html
