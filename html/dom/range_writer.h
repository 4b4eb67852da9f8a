// A range of a document written out: its HTML between two positions (with the clipboard's fragment
// markers when a root is given), its plain text as the layout shows it, and the text of table
// cells. Ends that are not live or that lie in two trees write nothing.
#pragma once

#include "html/dom/bookmark.h"
#include "html/dom/dom_types.h"
#include "html/dom/ostream.h"

namespace html {

// The node itself when it is an element, else its parent.
html::element* element_or_parent(html::node* n);
// The start tags of the element and of its ancestors below `stop`, outermost first; nothing for a
// null element, `stop` itself or a document.
void emit_ancestor_start_tags(html::element* e, html::element* stop, ostream& out);
// The end tags of the element and of its ancestors up to `stop` or a document, innermost first.
void emit_ancestor_end_tags(html::element* e, html::element* stop, ostream& out);

// The HTML of [start, end): the tags of the elements the range enters and leaves, those of the
// elements it starts and ends in, and, with a root, "<!--StartFragment-->" and
// "<!--EndFragment-->" around the selected part and the common ancestor's own tags when it lies
// inside the root. Every tag opened is closed.
void range_to_html(ostream& out, const bookmark& start, const bookmark& end, html::element* root);
// The plain text of [start, end): white space collapsed where the style collapses it, CR LF for a
// line break and between blocks, invisible elements left out, alt text for image controls.
void range_to_text(html::view* v, ostream& out, const bookmark& start, const bookmark& end);
// The text of each cell in order.
void cells_to_text(html::view* v, ostream& out, tool::handle<html::element> table, const element_list& cells);

}  // namespace html
