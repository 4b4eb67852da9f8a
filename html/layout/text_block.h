// html::text_block: the layout class of an element whose content is inline — text nodes and
// inline elements laid out as lines. Its layout data is the paragraph's text flow; the class
// adapts the flow to the element protocol: intrinsic widths, the width pass (lines at the client
// width, never narrower than the longest word), the height pass (vertical alignment of the
// lines), the first and last line metrics, and the text and tree hooks. Painting, hit testing
// and carets keep the element's plain answers.
#pragma once

#include <cstdint>
#include <functional>

#include "gool/geom.h"
#include "html/dom/element.h"
#include "html/layout/caret_metrics.h"
#include "html/layout/text_flow.h"
#include "tool/slice.h"

namespace gool {
class graphics;
}
namespace tool {
class spell_checker;
}

namespace html {

// The colours (engine encoding: alpha inverted) and glyph ranges of a painted selection and of
// the input-method composition. A text colour of alpha 0 keeps the selected runs' own colours.
struct text_selection_colors {
  uint32_t background = 0xFF000000u;  // transparent in the engine's colour encoding
  uint32_t overlay = 0xFF000000u;
  uint32_t text = 0xFF000000u;
  int32_t selected_start = 0, selected_end = 0;        // glyphs [start, end)
  int32_t composition_start = 0, composition_end = 0;  // glyphs [start, end)
};

// A selection as the text block paints it: its two ends, the element selection and the kind.
struct text_selection {
  html::bookmark caret, anchor;
  html::bookmark element_position;  // the third position: an element selected as a whole
  html::bookmark composition_start, composition_end;  // the input-method composition, when set
  html::bookmark shown_caret;  // where the caret is painted (unset: at the caret), e.g. a drop point
  int kind = 0;
  uint32_t background = 0xFF000000u, overlay = 0xFF000000u, text = 0xFF000000u;
  // Draws the caret, given in graphics coordinates; none draws no caret.
  std::function<void(const caret_metrics&)> caret_painter;
};

class text_block : public element_class {
 public:
  // The text flow with what the text block adds: the content-set byte, the line origin, the
  // spell-check byte, the colour override and the cached word.
  class layout_data : public tflow::text_flow {
   public:
    tool::chars type_name() const override { return tool::chars("text_block::layout_data"); }
    // Clears the content-set byte and the measured sizes; unless the layout busy byte or the
    // flow's hold byte (busy) is set, also empties the text arrays, the lines and the node list,
    // so that the next access sets the nodes again.
    void reset(html::view* v) override;
    // The element lets go of the flow (it leaves the view): the flow resets, so that the node list
    // no longer holds the block's children alive.
    void let_go(html::element* owner) override;
    // The element nodes beside the child in the node list; a node outside the list answers its
    // element siblings.
    html::element* next_layout_sibling(html::element* child) override;
    html::element* previous_layout_sibling(html::element* child) override;

    uint8_t content_set = 0;    // the nodes are set (by the factory or the flow accessor)
    uint8_t spell_checked = 0;  // the spell check has run over the flow
    // Subtracted from paint positions; its y carries the vertical alignment of the lines.
    gool::geom::point_t<int> line_origin{0, 0};
    uint64_t color_override = 0xC000000000000000ull;  // the none colour: the style's colour is used
    int32_t cached_word = 0;                           // cleared by the element's layout reset
  };

  static const text_block& instance();

  // ---- Construction
  // The morph constructor: the element becomes a text block with a fresh text-block layout data,
  // unless it already is one (then nothing changes). Answers the layout data.
  static layout_data* morph(html::view* v, html::element* e);
  // The standalone constructor: a new element of the tag that is a text block from the start.
  static tool::handle<html::element> create(uint32_t tag);
  // Replaces the flow's node list by the nodes, makes the block their layout owner and builds the
  // flow through the view (with the letter spacing applied), all under the layout busy byte.
  static void set_nodes(html::view* v, html::element* e, tool::slice<html::node*> nodes);
  // The accessor every operation starts with: morphs the element when its layout data is not a
  // text block's, and sets the nodes from its layout children unless they are set or being set.
  static layout_data* text_flow(html::view* v, html::element* e);
  // The layout data when the element has a text block's, else null; nothing is made.
  static layout_data* data_of(const html::element* e);
  // Takes an edit of one of the block's text nodes (its characters already changed: `inserted`
  // stands at `offset` where `removed` characters stood) into the laid-out flow in place and
  // lays the block out at its size again. False, with nothing changed, when the block has to be
  // laid out anew instead.
  static bool edit_in_place(html::view* v, html::element* e, html::node* node, int32_t offset, int32_t removed,
                            tool::wchars inserted);

  // ---- Text and tree hooks
  // The ::before part's text, then the flow's characters (an inline element's NUL replaced by the
  // element's own text), then the ::after part's text.
  static void text_content(html::view* v, html::element* e, tool::array<char16_t>& out);
  // True for the anonymous TEXT wrapper made by the engine.
  static bool is_generated_text(const html::element* e);

  // ---- Positions and painting (text_block_positions.cpp, text_block_painting.cpp)
  // The caret geometry of a position: false while the block is not measured; a flow without spans
  // answers the border box with zero width; a position outside the block the element's base answer.
  static bool caret_position_at(html::view* v, html::element* e, const html::bookmark& b, caret_metrics& out);
  // The element's base caret: its border box, kind 10, at_end when the position ends its node.
  static bool base_caret(html::view* v, html::element* e, const html::bookmark& b, caret_metrics& out);
  // The first line's top (the lines' vertical alignment applied), height and baseline; false
  // without lines. A block never measured is laid out first at its last size.
  static bool first_line_metrics(html::view* v, html::element* e, int& y, int& height, int& baseline);
  // The box of a text node or inline element in view coordinates: the union of the rectangles its
  // runs take on the lines of the text block that lays it out (see tflow::runs_box), placed as the
  // block paints them. False when no text block lays out a run of it.
  static bool node_box(html::view* v, html::node* n, gool::geom::rect_t<int>& out);
  // The position before the flow's first character and after its last one.
  static html::bookmark range_start(html::view* v, html::element* e);
  static html::bookmark range_end(html::view* v, html::element* e);
  // Runs a navigation command of the flow on the position.
  static bool advance(html::view* v, html::element* e, html::bookmark& b, int command, html::text_buffer* out);
  // Whether the flow holds the position; false for a BR element.
  static bool contains_position(html::element* e, const html::bookmark& b);
  // The node of the flow's first (last) span; null without spans.
  static html::node* first_content_node(html::element* e);
  static html::node* last_content_node(html::element* e);
  // Paints the flow's runs at the origin through the text painter (html/paint/text_painter.h):
  // colours, inline backgrounds, the selection and composition of the colours when given,
  // decorations, atomic inline elements and the text-overflow ellipses.
  static void draw_text(html::view* v, gool::graphics* g, html::element* e, layout_data& flow,
                        gool::geom::point_t<int> origin, const text_selection_colors* colors);
  // Paints the runs at the origin less the line origin, with no clipping or positioned children:
  // the block painted inline by its owner.
  static void draw_inline_text(html::view* v, gool::graphics* g, html::element* e, gool::geom::point_t<int> origin);
  // Paints the lines (and the selection, when one is given) with the origin at the border box.
  static void draw_lines(html::view* v, gool::graphics* g, html::element* e, gool::geom::point_t<int> origin,
                         const text_selection* selection);
  // The view's current selection as the block paints it, when it is valid, of kind 2 or less
  // and has an end in the block or spans it; false otherwise.
  static bool view_selection_of(html::view* v, html::element* e, gool::graphics* g, text_selection& out);
  // Paints a selection over the block's runs at the text origin (origin less the line origin).
  static void draw_selection(html::view* v, gool::graphics* g, html::element* e, gool::geom::point_t<int> origin,
                             const text_selection& selection);

  // ---- Spell check (text_block_spelling.cpp)
  // Lets each child element check its own text, then, once per flow, removes the "misspell" marks
  // of the block's range and marks the words the checker reports, one piece per text node. A null
  // checker checks nothing.
  static void check_spelling(html::view* v, html::element* e, tool::spell_checker* checker);
  // Removes the marks named in a blank-separated text over the range (every mark for a text
  // without names); answers the characters written.
  static int32_t clear_marks(html::view* v, const html::bookmark& start, const html::bookmark& end, tool::chars names);

  // ---- Element operations
  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
  bool is_text_block(html::element* self) const override;
  // A text block is the block container of its inline content.
  bool is_block(html::element* self) const override;
  void intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const override;
  int layout_width(html::element* self, html::view* v, int width) const override;
  int layout_height(html::element* self, html::view* v, int height) const override;
  // The first line's baseline (the lines' vertical alignment applied); false without lines. A
  // block never laid out is laid out first at its last width.
  bool first_baseline(html::element* self, html::view* v, int& y) const override;
  // The last line's top, bottom and baseline, while overflow-y does not clip; false without lines.
  bool last_line_metrics(html::element* self, html::view* v, int& top, int& bottom, int& baseline) const override;
  // The pseudo parts and the element nodes of the node list, backwards and forwards.
  bool visit_layout_children_reverse(html::element* self, const html::element_predicate& pred) const override;
  bool visit_layout_children(html::element* self, const html::element_predicate& pred) const override;
  // The element's own visit, then the node list.
  bool visit_nodes(html::element* self, const html::node_predicate& pred) const override;
  tool::handle<html::element> copy_element(html::element* self, bool deep, bool with_attributes) const override;
  // A _MARKER element's style gets flow "text" and no flow template before the base hook.
  void adjust_style(html::element* self, html::view* v, html::document* d, html::style* s) const override;
  bool accessible_children(html::element* self, html::node_list& out) const override;
  bool accessible_name(html::element* self, html::view* v, tool::wstring& out) const override;
  bool is_empty(html::element* self) const override;
  // Clears the flow's cached word, then the element's reset.
  void reset_layout(html::element* self, html::view* v) const override;
  // Hit testing, positions and carets through the flow.
  html::element* element_at(html::element* self, html::view* v, gool::geom::point_t<int> pt, bool flag) const override;
  html::bookmark position_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt) const override;
  bool caret_rect(html::element* self, html::view* v, const html::bookmark& pos, gool::geom::rect_t<int>& out) const override;
  // Lays a block never measured out in place at its last size.
  void ensure_measured(html::element* self, html::view* v, html::element* container) const override;
  bool move_position(node* self, html::view* v, html::bookmark& pos, int unit, html::text_buffer* out) const override;
  html::bookmark first_caret_position(node* self) const override;
  html::bookmark last_caret_position(node* self) const override;
  // The lines, clipped by the element's overflow when it clips.
  void paint_content(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> origin,
                     bool clip) const override;
};

}  // namespace html
