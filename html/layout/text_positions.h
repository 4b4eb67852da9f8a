// What a laid-out text flow answers about positions: the node or element under a point, the
// document position a point means, the caret geometry of a glyph or a position, the character
// index of a position and back, clusters forward and back, the visual order of a line's
// characters, the navigation commands, the glyphs a selection covers, the word-or-run query and
// the box a node's runs take on the lines.
// Positions in the flow are character indices into its text; positions in the document are
// bookmarks {node, offset, after}.
#pragma once

#include <cstdint>
#include <vector>

#include "gool/geom.h"
#include "html/dom/bookmark.h"
#include "html/dom/dom_types.h"
#include "html/layout/caret_metrics.h"
#include "html/layout/text_flow.h"

namespace html::tflow {

// Navigation commands of `move`.
enum move_command : int {
  move_prev_caret = 0,
  move_next_caret = 1,
  move_next_char = 2,
  move_prev_char = 3,
  move_line_start = 8,
  move_line_end = 9,
  move_flow_start = 10,
  move_flow_end = 11,
};

// A position in a node that lies in a tree: set node, set offset and a parent.
bool is_live_position(const html::bookmark& b);

// The text node or atomic inline element under a point in the block's content coordinates (an
// atomic element when its own hit test finds something, never an element inside it); null outside
// every line and run. `element_at` answers a text node's element.
html::element* element_at(text_flow& flow, html::view* v, gool::geom::point_t<int> pt, bool flags);
html::node* node_at(text_flow& flow, html::view* v, gool::geom::point_t<int> pt, bool flags);
// The position a point in content coordinates means; none (null node, offset unset) without lines
// or runs.
html::bookmark position_at(text_flow& flow, html::view* v, html::element* block, gool::geom::point_t<int> pt);

// The caret geometry at a glyph index; false without runs.
bool glyph_caret(const text_flow& flow, int32_t glyph, caret_metrics& out);
// The element is laid out in the flow's lines as one box (an image, a control, an inline block).
bool is_inline_box_of(const text_flow& flow, const html::node* e);
// The caret geometry of a position; false when the flow cannot place it.
bool caret_metrics_of(const text_flow& flow, html::view* v, html::element* block, const html::bookmark& b,
                      caret_metrics& out);

// The character index of a position; -1 when its node has no span here. `rtl` receives the
// direction of the span used.
int32_t text_index_of(const text_flow& flow, html::element* block, const html::bookmark& b, bool& rtl,
                      bool add_after);
// The document position of a character index, on the given side of it; an index at or past the end
// is the last character with `after` (the one before a final line feed). None for an empty text.
html::bookmark bookmark_at(const text_flow& flow, int32_t index, bool after = false);
// The glyph of a character (the end of the glyphs past the text; 0 without spans).
int32_t glyph_of(const text_flow& flow, int32_t index);
// The first character of the cluster that holds the glyph, or with `after` its last character;
// beyond the glyphs the last character (after) or 0.
int32_t cluster_char(const text_flow& flow, int32_t glyph, bool after);
// Whether a caret may stand before the character: the start of a cluster, or an end of the text.
bool is_caret_index(const text_flow& flow, int32_t index);
// Steps a text position back (the node's own stepping) until it is a caret position of the flow.
void normalise_position(const text_flow& flow, html::element* block, html::bookmark& b);
// One cluster forward or back; false at the end (start).
bool next_position(const text_flow& flow, int32_t& index);
bool prev_position(const text_flow& flow, int32_t& index);
// The line whose text_start is the largest not above the index.
bool line_of(const text_flow& flow, int32_t index, int32_t& line);
// The text length minus 1, minus one more when the text ends in a line feed; never below 0.
int32_t last_caret_index(const text_flow& flow);
// The line's characters in display order; the top bit marks a right-to-left one.
bool visual_positions(const text_flow& flow, int32_t line, std::vector<uint32_t>& out);
bool line_start_position(const text_flow& flow, html::view* v, html::element* block, int32_t line,
                         html::bookmark& out);
bool line_end_position(const text_flow& flow, html::view* v, html::element* block, int32_t line,
                       html::bookmark& out);
bool move_backward(const text_flow& flow, html::view* v, html::element* block, html::bookmark& b);
bool move_forward(const text_flow& flow, html::view* v, html::element* block, html::bookmark& b);
// Runs a navigation command on the position; the answer is whether the position ends in a live
// node (commands 0-3 as their table says).
bool move(const text_flow& flow, html::view* v, html::element* block, html::bookmark& b, int command,
          html::text_buffer* text_out);
// The word-or-run query: whether a span of the position's node covers its offset.
bool contains(const text_flow& flow, const html::bookmark& b);
// The glyph range [start, end) a selection between the two positions covers in this flow.
bool selected_glyphs(const text_flow& flow, html::element* block, const html::bookmark& first,
                     const html::bookmark& second, int32_t& start, int32_t& end);

// The union, in the flow's coordinates, of the rectangles the node's runs take on their lines: each
// run's horizontal extent (whole pixels, inclusive) by its line box. An element counts the runs of
// its content too. False when no run is the node's.
bool runs_box(const text_flow& flow, const html::node* n, gool::geom::rect_t<int>& out);

// The bookmark order of two positions as negative, zero or positive.
int compare_positions(const html::bookmark& a, const html::bookmark& b);

}  // namespace html::tflow
