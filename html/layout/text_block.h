// html::text_block: the layout class of an element whose content is inline — text nodes and
// inline elements laid out as lines. Its layout data is the paragraph's text flow; the class
// adapts the flow to the element protocol: intrinsic widths, the width pass (lines at the client
// width, never narrower than the longest word), the height pass (vertical alignment of the
// lines), the first and last line metrics, and the text and tree hooks. Painting, hit testing
// and carets keep the element's plain answers.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/dom/element.h"
#include "html/layout/text_flow.h"
#include "tool/slice.h"

namespace html {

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

  // ---- Text and tree hooks
  // The ::before part's text, then the flow's characters (an inline element's NUL replaced by the
  // element's own text), then the ::after part's text.
  static void text_content(html::view* v, html::element* e, tool::array<char16_t>& out);
  // True for the anonymous TEXT wrapper made by the engine.
  static bool is_generated_text(const html::element* e);

  // ---- Element operations
  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
  bool is_text_block(html::element* self) const override;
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
  bool accessible_children(html::element* self, html::element_list& out) const override;
  tool::wstring accessible_name(html::element* self) const override;
  bool is_empty(html::element* self) const override;
  // Clears the flow's cached word, then the element's reset.
  void reset_layout(html::element* self, html::view* v) const override;
};

}  // namespace html
