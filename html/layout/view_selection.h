// html::view_selection: what painting asks of a view's current selection — its ends, an element
// selected as a whole, an input-method composition, its kind, its colours and its caret. The
// editors derive their selections from it and set theirs as the view's while they paint.
#pragma once

#include <cstdint>

#include "html/dom/dom_types.h"
#include "html/layout/caret_metrics.h"
#include "html/layout/selection_range.h"
#include "tool/resource.h"

namespace gool {
class graphics;
}

namespace html {

class view_selection : public virtual tool::resource {
 public:
  // Selection kinds: none, a caret, a text range, one element, table cells.
  enum kinds : int { kind_none = 0, kind_caret = 1, kind_text = 2, kind_element = 3, kind_cells = 4 };

  html::selection_range range;        // the caret and the anchor
  html::bookmark element_position;    // an element selected as a whole; unset when none
  html::selection_range composition;  // the input-method composition; empty when none

  bool is_valid() const { return range.is_valid(); }
  // None without an attached caret or while the element position is set on an attached node; a
  // caret when the anchor is unset or equals the caret; else a text range. The editors' own
  // selections also answer one element and table cells.
  virtual int kind(html::view* v) const;
  // The element that holds the caret: the caret's node when it is an element, else its parent.
  virtual html::element* container() const;
  // The colours (engine encoding) of the selected text's background, of the overlay laid over
  // inline boxes inside the selection and of the selected text.
  virtual uint32_t background_color(html::view* v) const;
  virtual uint32_t overlay_color(html::view* v) const;
  virtual uint32_t text_color(html::view* v) const;
  // Whether the table cell is one the selection covers as a block of cells (painted under the
  // overlay colour); the plain selection covers none.
  virtual bool covers_cell(html::view* v, const html::element* cell) const;
  // The position the caret is painted at: the caret end; an editor shows where dragged text would
  // go instead while a drag is over it.
  virtual const html::bookmark& shown_caret() const { return range.caret; }
  // Paints the caret at the geometry, given in graphics coordinates; the plain selection paints
  // none.
  virtual void draw_caret(html::view* v, gool::graphics* g, const html::caret_metrics& c);
};

}  // namespace html
