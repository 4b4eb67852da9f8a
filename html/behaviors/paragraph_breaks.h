// What the paragraph breaks share with other callers: the empty block at a position, a run of
// inline content moved into a new paragraph, a position stepped off atomic elements and table
// structure, and the depth that indents a new block in the stored markup. The commands
// themselves (insert_break, insert_soft_break, split_paragraph, insert_element) are members of
// the editor (richtext_ctl.h, "paragraph breaks").
#pragma once

#include "html/behaviors/undo_action.h"
#include "html/dom/bookmark.h"

namespace html::behavior {

// The tags Enter never splits or clones; a new paragraph opens inside them instead.
bool is_break_container_tag(int tag);
// P, H1 to H6 and BLOCKQUOTE: blocks where a forced split is the same as Enter.
bool is_paragraph_tag(int tag);
// The position's block when the position is on a BR of a blank block, or in the block's only
// child, a text that is empty or one white-space character; else null.
html::element* empty_block_at(const html::bookmark& pos);
// Cuts the tree at the position up to the container and moves the inline run that follows, up
// to the next block-level child, into a new P at the cut; the position goes to the P's start.
html::element* split_run_into_paragraph(html::view* v, editing_ctx& ctx, action& act, html::element* container,
                                        html::bookmark& pos);
// A position on an atomic element or a table (not the root) goes beside it; a position on a row
// group gives no position; raises "el" when the position has no element.
html::bookmark step_out_of_atomic(html::view* v, html::element* root, const html::bookmark& pos);
// Elements from `e` up to the editor element or a BODY (a block directly under the editor: 1).
int depth_below(html::element* editor, html::element* e);

}  // namespace html::behavior
