// Deleting everything between two positions: inside one text, between texts of one block, or
// across blocks (the tail of the last block joins the first), the merge of the siblings that meet
// at the cut, whole-node removal with the empty inline elements around it, and the caret after
// it (an emptied editor gets a new empty line). Every change is recorded in the caller's action.
#pragma once

#include "html/behaviors/range_wrap.h"

namespace html::behavior {

html::bookmark delete_content_range(html::view* v, editing_ctx& ctx, action& act, html::bookmark start,
                                    html::bookmark end, bool forward);
// Joins the children that meet at the index (texts, or elements of one tag with equal attribute
// lists, descending into each joined pair); answers where they met. `second` (may be null) moves
// with a text that is joined into its left neighbour.
html::bookmark merge_at(html::view* v, editing_ctx& ctx, action& act, html::element* parent, int index,
                        html::bookmark* second, bool forward);
// Removes the nodes of the root that lie strictly between the positions, their own nodes spared.
void delete_nodes_between(html::view* v, editing_ctx& ctx, action& act, html::element* root,
                          const html::bookmark& start, const html::bookmark& end);
html::bookmark remove_whole_node(html::view* v, editing_ctx& ctx, action& act, html::node* n);
html::bookmark normalize_caret_after_delete(html::view* v, editing_ctx& ctx, action& act, html::bookmark pos,
                                            bool forward);

}  // namespace html::behavior
