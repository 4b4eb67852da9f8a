// html::tflow::edit_flow_text and relayout_edited_lines: an edit of one text node taken into a
// laid-out text flow in place — only the hard line the edit falls in is analysed, shaped,
// measured and broken into lines again; the arrays after it move by the edit's size.
#pragma once

#include <cstdint>

#include "html/layout/text_flow.h"
#include "tool/slice.h"

namespace html {
class element;
class node;
class view;
}  // namespace html

namespace html::tflow {

// Where an edit changed a flow: the hard line it fell in (characters [line_start, old_line_end)
// before, [line_start, new_line_end) after) and that line's glyphs.
struct flow_edit {
  int32_t line_start = 0, old_line_end = 0, new_line_end = 0;
  int32_t glyph_start = 0, old_glyph_end = 0, new_glyph_end = 0;
  int32_t char_delta() const { return new_line_end - old_line_end; }
  int32_t glyph_delta() const { return new_glyph_end - old_glyph_end; }
};

// Takes an edit of `node` into the flow of `block`: the node's characters already hold the new
// text, in which `inserted` stands at `offset` where `removed` characters stood. Re-analyses and
// reshapes the edited hard line alone and moves what follows it; the hard lines' intrinsic
// widths are measured again for that line only. False, with the flow unchanged, when the edit
// cannot be taken in place (the flow must then be built anew).
bool edit_flow_text(html::view* v, html::element* block, text_flow& flow, html::node* node, int32_t offset,
                    int32_t removed, tool::wchars inserted, flow_edit& out);

// Lays the flow's lines out again after an edit, at its client width, as a full line layout
// would: the edited hard line is broken again, every other one keeps its lines and runs, moved
// by the edit. When the width changed since the last layout (`old_width`), a hard line keeps its
// line only when it fits in both widths and the text starts at the left edge. False when the
// lines cannot be laid out this way (floats beside them, hard lines not measured); the lines
// must then be laid out anew. Answers the content height.
bool relayout_edited_lines(html::view* v, html::element* block, text_flow& flow, const flow_edit& edit,
                           int32_t old_width, int32_t& content_height);

}  // namespace html::tflow
