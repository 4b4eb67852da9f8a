// Typing and deletion in the rich-text editor: what the commands share with other callers — the
// lines of an inserted text, code-point counting and the widening of a deletion that crosses
// from one block into the next. The commands themselves are members of the editor
// (richtext_ctl.h, "typing and deletion").
#pragma once

#include <vector>

#include "html/dom/bookmark.h"
#include "tool/slice.h"

namespace html::behavior {

// The lines of a text, split at CR, LF and CR LF; a break at the very end adds no line. An empty
// text is one empty line.
std::vector<tool::wchars> split_lines(tool::wchars text);
// Code points of UTF-16 text, a surrogate pair counting once.
int count_code_points(tool::wchars text);
// A deletion from one text block into another: the start moves to the end of the first block's
// last child and the end to the start of the second's first child, so the range joins the two.
void stretch_to_block_leaves(html::bookmark& start, html::bookmark& end);

}  // namespace html::behavior
