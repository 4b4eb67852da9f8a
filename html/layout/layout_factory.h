// The layout factory: the layout kinds, the effective display of an element, the choice of its
// layout class and the in-place change of class (morphing), the grouping of its children into
// layout children (anonymous TEXT wrappers around inline runs), and the lazy entry points that
// run the factory the first time an element is measured.
#pragma once

#include <cstdint>

#include "html/dom/dom_types.h"

namespace html {

// Layout kinds; where a "flow" keyword exists, its value.
enum layout_kind_code : int {
  kind_block = 0,
  kind_vertical = 1,
  kind_horizontal = 2,
  kind_horizontal_wrap = 3,
  kind_vertical_wrap = 4,
  kind_grid = 5,
  kind_table = 7,
  kind_table_fixed = 8,
  kind_stack = 9,
  kind_text = 10,
  kind_table_row = 11,
  kind_table_body = 12,
  kind_columns = 13,
  kind_null = 14,
  kind_image = 15,
  kind_svg = 16,
  kind_svg_element = 17,
};

// An element more than this many layout levels below its document root gets the null layout.
constexpr int max_layout_depth = 256;

// The display the factory lays the element out with, or -1 when it gets no box (inline without a
// reason for a box, "contents", none).
int effective_display(html::view* v, html::element* e);
// The kind the factory chooses for an element of that effective display (the "flow" value, else
// the table displays); a "table-row" makes its layout parent current first.
int choose_layout_kind(html::view* v, html::element* e, int display);
// True when the element's display is "table-body" or its flow is the table-body kind.
bool is_table_body(html::view* v, html::element* e);

// Re-types the element in place into the class of the kind (kinds without a class of their own,
// and classes not built, get the block class) with fresh layout data; sets flag_layout_in_place.
html::layout_data* morph_layout(html::view* v, html::element* e, int kind);

// The lazy entry point: unless the factory runs for the element, styles it and, when its layout
// is not installed, valid and styled, resets it and runs the factory. Answers the layout kind.
int ensure_styled(html::element* e, html::view* v);
// ensure_styled, answering 0 without doing anything while a table body measures its rows.
int ensure_layout_kind(html::element* e, html::view* v);

// Appends the nodes, each "contents" element replaced by its own children, recursively.
void collect_layout_children(html::view* v, const html::node_list& nodes, html::node_list& out);
// Takes the leading run off list[from...]: nodes not rendered, non-element nodes and (unless
// elements_only) inline-level elements. Answers the index after the run.
size_t layout_children_list(html::view* v, const html::node_list& list, size_t from, bool elements_only,
                            html::node_list& run);
// True when every node of the run is whitespace-only text or not rendered.
bool all_children_ignorable(html::view* v, const html::node_list& run);

// A new anonymous TEXT element owned by the element (its DOM parent), marked generated.
tool::handle<html::element> create_anonymous(html::element* owner);
// Makes the run the anonymous element's children and the anonymous element their layout parent.
void wrap_in_anonymous(html::element* anonymous, const html::node_list& run);

// Appends the layout children from the run taken off list[...at) on: a run holding more than
// whitespace becomes an anonymous TEXT wrapper (a lone inline-block stays itself), every other
// rendered element a layout child of its own; each next run is taken as layout_children_list does.
void append_layout_runs(html::view* v, html::element* self, html::layout_data* d, const html::node_list& list,
                        size_t at, html::node_list& run, bool elements_only);

// Drops the run's first node when it is white-space-only text, the run has more nodes and the
// element collapses white space.
void drop_leading_space(html::view* v, html::element* e, html::node_list& run);
// Makes the element a text block over the run: its nodes are set and its flow built (a document
// keeps its block class).
void make_text_block(html::view* v, html::element* e, const html::node_list& run);
// The element's leading run of inline layout nodes, as the factory gives a text block.
void inline_layout_run(html::view* v, html::element* e, html::node_list& run);

// The element's level below its document root (a child of the document is at level 1), counted
// up to limit + 1.
int layout_depth(html::element* e, int limit);

}  // namespace html
