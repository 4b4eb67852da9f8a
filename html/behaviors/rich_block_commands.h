// The block-structure commands of the rich-text editor, one block at a time: giving a block a
// wrapper tag, turning an element back into a paragraph, indenting one block, turning a PRE into
// paragraphs, and the white-space rule of lines joined into a PRE. The editor's list, block,
// indent and pre commands (rich_lists.cpp, rich_block_format.cpp, rich_indent.cpp, rich_pre.cpp)
// collect the blocks and run these inside one step. Every change is recorded in the caller's
// action.
#pragma once

#include "html/behaviors/structural_actions.h"
#include "html/dom/attribute_list.h"
#include "html/dom/dom_types.h"
#include "tool/array.h"

namespace html::behavior {

class richtext_ctl;

// The items a list command takes out for a list tag ("ul>li", "dl>dd,dl>dt", ...); empty for a
// tag that is not a list.
tool::wchars list_item_selector(int list_tag);
// Moves the selected blocks (or, without blocks, each selected cell's content wrapped in a P)
// into one list of the tag; false when there is nothing to move.
bool apply_list_in(html::view* v, richtext_ctl& ed, action& act, const html::bookmark& anchor,
                   const html::bookmark& caret, int list_tag, const html::attribute_list& attrs);
// Outdents the selected items of lists of the tag, the last first; false when there are none.
bool remove_list_in(html::view* v, richtext_ctl& ed, action& act, const html::bookmark& anchor,
                    const html::bookmark& caret, int list_tag);

// Outdents the block one level, then removes the container it left blank (a nested list whose
// only item moved out) with the ancestors that leaves blank.
html::element* outdent_tidily(html::view* v, editing_ctx& ctx, action& act, html::element* e);

// Joins the block to a previous sibling of the tag, retags a lone text block, or wraps the block
// in a new element of the tag.
bool apply_block_tag(html::view* v, editing_ctx& ctx, action& act, html::element* block, int tag, bool single);
// Turns the element into a P in its place (block children move out after it) and removes the
// ancestors it leaves blank.
html::element* reset_to_paragraph(html::view* v, editing_ctx& ctx, action& act, html::element* e);

// An LI becomes the last item of a nested list of the previous item (nothing without one); a lone
// text block becomes a BLOCKQUOTE; any other block is wrapped in a new BLOCKQUOTE.
void indent_block(html::view* v, editing_ctx& ctx, action& act, html::element* block, bool single);

// From `from` on: NBSP, CR and LF read as spaces and every run of white space keeps only its last
// character.
void normalize_pre_line(tool::array<char16_t>& text, size_t from);
// Replaces the PRE by one P per line (split at LF; an empty line kept, an empty last piece not;
// lines trimmed); answers the first and the last paragraph, or nulls for a PRE without text.
void pre_to_paragraphs(html::view* v, editing_ctx& ctx, action& act, html::element* pre, html::element*& first,
                       html::element*& last);

}  // namespace html::behavior
