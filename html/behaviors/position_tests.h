// Small stateless tests over positions, tags and the tree that typing and breaks rest on: which
// tags are flow containers and lists, whether a position needs a block for typed text, the
// element that holds an inline run, stepping out of a node into a flow container, and the block
// that follows a given one.
#pragma once

#include "tool/handle.h"
#include "html/dom/bookmark.h"

namespace html {
class element;
class view;
}  // namespace html

namespace html::behavior {

// DIV, TD, TH, BLOCKQUOTE, CAPTION, ADDRESS, FIELDSET, LEGEND, DD, DT and LI.
bool is_flow_container_tag(int tag);
// UL, OL, MENU and DIR.
bool is_list_tag(int tag);
bool is_in_pre(html::view* v, const html::bookmark& pos);
bool is_first_in_container(html::element* e);
bool needs_block_for_text(html::view* v, const html::bookmark& pos);
html::element* inline_run_container(html::view* v, html::bookmark& pos, html::element* scope);
bool step_out_to_container(html::bookmark& pos);
// A new element, without children or attributes, to follow the element: DT after DD, DD after
// DT, LI after LI, else P.
tool::handle<html::element> new_sibling_block(html::element* e);
// From the element up to the scope: the first block, replaced or cell element whose tag's content
// model is block or inline; null at a list or past the top.
html::element* enclosing_split_block(html::element* e, html::element* scope);

}  // namespace html::behavior
