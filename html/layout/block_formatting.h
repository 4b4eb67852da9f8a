// Block formatting roots: the elements whose content is laid out in a flow of its own, so floats
// and margins inside them stay inside (the document root, floats, out-of-flow boxes, inline blocks,
// tables and their cells, and boxes that clip or scroll their overflow).
#pragma once

namespace html {

class element;
class view;

// Whether the element, as the view styles it, starts a block formatting context of its own.
bool is_block_formatting_root(html::view* v, html::element* e);
// The element itself when it is a root, else its nearest ancestor that is; null for none.
html::element* block_formatting_root(html::view* v, html::element* e);

}  // namespace html
