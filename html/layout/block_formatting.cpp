// Which elements start a block formatting context, read from their used styles.
#include "html/layout/block_formatting.h"

#include "html/css/style.h"
#include "html/dom/element.h"

namespace html {

namespace {

bool clips_overflow(int32_t overflow) { return overflow != int_unset && overflow > overflow_visible; }

}  // namespace

bool is_block_formatting_root(html::view* v, html::element* e) {
  if (!e) return false;
  // A document and its root element lay out the top flow.
  if (!e->parent() || e->is_document() || e->parent()->is_document()) return true;
  const html::style* s = e->used_style(v, nullptr, 0);
  if (!s) return false;
  if (s->float_value() != float_none) return true;
  if (s->position == position_absolute || s->position == position_fixed || s->position == position_popup) return true;
  switch (s->display) {
    case display_inline_block:
    case display_table:
    case display_inline_table:
    case display_table_cell:
      return true;
    default:
      break;
  }
  // Flows other than the default and the text flow (vertical, horizontal, grid ...) lay out
  // their children as boxes of their own.
  if (s->flow != int_unset && s->flow > 0 && s->flow != flow_text && s->flow != flow_table_row) return true;
  return clips_overflow(s->overflow_x) || clips_overflow(s->overflow_y);
}

html::element* block_formatting_root(html::view* v, html::element* e) {
  for (html::element* at = e; at; at = at->parent())
    if (is_block_formatting_root(v, at)) return at;
  return nullptr;
}

}  // namespace html
