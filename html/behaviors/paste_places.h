// Where pasted content goes: the ancestor finders that pick the element a paste splits, the
// block an empty target stands for and the paragraph inline content flows into, and the rows a
// pasted table offers. Each finder climbs from an element through its parents and answers the
// `until` element itself when the climb reaches it.
#pragma once

#include "html/dom/dom_types.h"

namespace html {
class element;
}

namespace html::behavior {

// The first element whose content model is block-inside; for a list item (LI, DD, DT) its list.
// A list item without a parent, or whose parent is `until`, raises
// "pel->parent && pel->parent != until".
html::element* split_container_of(html::element* e, html::element* until);
// The first plain element whose tag type is block or cell.
html::element* block_or_cell_of(html::element* e, html::element* until);
// The first replaced, block or cell element whose content model is block-inside or
// inline-inside; null at a list container or when the climb leaves the tree.
html::element* paragraph_of(html::element* e, html::element* until);
// The document's first TR element and the element siblings that follow it.
html::element_list first_table_rows(html::element* doc);
// A list item tag: LI, DD or DT.
bool is_list_item_tag(int tag);

}  // namespace html::behavior
