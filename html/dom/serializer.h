// The HTML writer: nodes back to markup on an html::ostream, with optional callbacks at two
// positions (the ends of a selection). Trees of any depth are written without recursion, and
// nothing a script can put into a tree comes out as markup it did not make.
#pragma once

#include <functional>

#include "html/dom/bookmark.h"
#include "html/dom/dom_types.h"
#include "html/dom/ostream.h"
#include "tool/slice.h"

namespace html {

class node;
class element;
class attribute_list;

// Positions at which the writer calls back while it writes.
struct serialize_marks {
  bookmark start;
  bookmark end;
  std::function<void()> on_start;
  std::function<void()> on_end;
};

// Writes a node: a text's characters, a comment, or an element with its tags and content.
void serialize(html::node* n, ostream& out, const serialize_marks* marks = nullptr);
// An element's content (its inner HTML), as its tag asks for it (raw text unescaped).
void emit_children(html::element* e, ostream& out, const serialize_marks* marks = nullptr);
// "<", the name and the attributes, then "/>" with false for an empty element, else ">" and true.
bool emit_start_tag(html::element* e, ostream& out);
void emit_end_tag(html::element* e, ostream& out);
// Every attribute whose name reads back as itself: a blank and the name, with ="value" (escaped)
// when the value is not empty.
void serialize_attributes(const html::attribute_list& list, ostream& out);

// A table holding the cells, between fragment markers: a row starts wherever a cell's row differs
// from the previous cell's (the rows compared by their index in their own parent).
void cells_to_html(tool::handle<html::element> table, ostream& out, const element_list& cells);

// Raw-text content (script, style ...): as it stands, or in CDATA sections when it holds "</" or
// "<![CDATA[", so that the raw-text reader takes it back verbatim.
void write_raw(tool::wchars text, ostream& out);
// "<!--", the text with each "-->" in it written as "--&gt;", "-->".
void write_comment(tool::wchars text, ostream& out);

// Whether a name (UTF-8) reads back through the tokenizer as that one tag or attribute name.
bool is_writable_tag_name(tool::chars name);
bool is_writable_attribute_name(tool::chars name);

}  // namespace html
