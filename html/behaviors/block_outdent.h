// Moving whole blocks one level out of the structure that holds them (a list, a list item, a
// definition list, a blockquote), retagged for their new place; the variant Enter uses in an
// empty block; removing elements left blank up to the content root; and reducing a list of
// collected blocks to the outermost ones. Every change is recorded in the caller's action.
#pragma once

#include "html/behaviors/undo_action.h"
#include "html/dom/dom_types.h"

namespace html::behavior {

// Moves the block out of its container into the container's parent and gives it the tag that
// fits there; answers the block, or null (nothing changed) when it has no parent or grandparent.
// An item of a list nested in an item of an outer list becomes an item of the outer list, the
// items after it its own nested list (raises "new_list" or "new_list_item" when a split fails).
html::element* outdent_block(html::view* v, editing_ctx& ctx, action& act, html::element* e);
// Outdents only an item of a list, a term or description of a DL, or a child of a blockquote.
html::element* outdent_empty_item(html::view* v, editing_ctx& ctx, action& act, html::element* e);
// Removes the element and each ancestor it leaves blank, stopping at the content root.
void remove_blank_ancestors(html::view* v, editing_ctx& ctx, action& act, html::element* e);
// Keeps the outermost elements in their order, each once: an entry that is, or lies inside, an
// earlier entry goes.
void drop_nested_elements(html::element_list& list);

}  // namespace html::behavior
