// The plain answers of a view's selection: its kind from its ends, the element holding its caret,
// the default highlight colours, and no caret painting.
#include "html/layout/view_selection.h"

#include "html/dom/element.h"
#include "html/layout/selection_mark.h"

namespace html {

bool selection_range::is_valid() const { return selection_is_valid(caret, anchor); }

int view_selection::kind(html::view*) const {
  auto attached = [](const html::bookmark& b) { return b.node && b.pos != html::bookmark::unset && b.node->parent(); };
  if (!attached(range.caret) || attached(element_position)) return kind_none;
  if (!attached(range.anchor) || range.anchor == range.caret) return kind_caret;
  return kind_text;
}

html::element* view_selection::container() const {
  html::node* n = range.caret.node.ptr();
  if (!n) return nullptr;
  return n->is_element() ? static_cast<html::element*>(n) : n->parent();
}

// Engine colour words: red, green, blue, 255 - alpha, lowest first.
uint32_t view_selection::background_color(html::view*) const { return 0x00D77800u; }  // rgb(0, 120, 215)
uint32_t view_selection::overlay_color(html::view*) const { return 0x7FD77800u; }     // the same, half opaque
uint32_t view_selection::text_color(html::view*) const { return 0x00FFFFFFu; }        // white

bool view_selection::covers_cell(html::view*, const html::element*) const { return false; }

void view_selection::draw_caret(html::view*, gool::graphics*, const html::caret_metrics&) {}

}  // namespace html
