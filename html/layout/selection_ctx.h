// html::selection_ctx: the selection an editing behaviour keeps and the view paints: anchor and
// caret, the caret's last column, the cached answer to what is selected (none, a caret, a text
// range, one element, table cells) and the elements it keeps in the "selected" state.
#pragma once

#include <cstdint>
#include <functional>

#include "html/dom/element.h"
#include "html/layout/view_selection.h"
#include "tool/handle.h"

namespace html {

class selection_ctx : public view_selection {
 public:
  static constexpr int32_t not_computed = int32_t(0x80000000u);

  selection_ctx() = default;
  selection_ctx(const selection_ctx&) = delete;
  selection_ctx& operator=(const selection_ctx&) = delete;
  // The elements this context put into the selected state leave it.
  ~selection_ctx() override;

  // Blink phases: no caret, caret hidden, caret shown.
  enum : int32_t { phase_none = 0, phase_hidden = 1, phase_shown = 2 };
  // A callback over selected table cells: sets `stop` to end the walk; its answer is the walk's.
  using cell_visitor = std::function<bool(html::element* cell, bool& stop)>;

  // ---- What an editor may override; the base answers below.
  // Removes a provisional input-method string; the base has none (false).
  virtual bool end_composition(html::view* v);
  // Colours as BGRA pixels (blue in the low byte, alpha 255 opaque): black, white, black, black
  // and fully transparent in the base.
  virtual uint32_t selection_back_color();
  virtual uint32_t selection_back_color_dimmed();
  virtual uint32_t selection_text_color();
  virtual uint32_t caret_color();
  virtual uint32_t selection_extra_color();
  // Whether a node may hold the selection; none may in the base.
  virtual bool is_selectable_node(html::node* n);
  // Draws the caret at a position; the base draws nothing (false).
  using view_selection::draw_caret;
  virtual bool draw_caret(html::view* v, gool::graphics* g, const html::bookmark& pos);
  // Selects from the anchor position to the caret position; the base cannot (false).
  virtual bool set_selection(html::view* v, const html::bookmark& caret_pos, const html::bookmark& anchor_pos);
  // Visits the selected cells; the base has none: the visitor is dropped uncalled (false).
  virtual bool for_each_selected_cell(html::view* v, cell_visitor visit);
  // Whether the position lies in the selection: table cells for a multi-cell selection, else the
  // half-open range [start, end) of the ordered ends, so a collapsed selection selects nothing.
  virtual bool is_selected(html::view* v, const html::bookmark& pos);
  // The editor's element; none in the base.
  virtual html::element* root_element();
  // The selected elements (those this context put into the selected state) that the selector
  // matches, in the order they were selected: appended to `out`, or the first of them.
  virtual void collect_elements(html::view* v, tool::wchars selector, html::element_list& out);
  virtual html::element* find_element(html::view* v, tool::wchars selector);

  // The ends live in the painted range; positions 3 to 5 of the editors are the painted element
  // position and composition.
  html::bookmark& anchor() { return range.anchor; }
  html::bookmark& caret() { return range.caret; }
  const html::bookmark& anchor() const { return range.anchor; }
  const html::bookmark& caret() const { return range.caret; }

  // Places the caret (and the anchor too unless `keep_anchor`); a position without node, index or
  // parent clears both unless the anchor is kept. The caret rectangle's middle is remembered.
  virtual void set_caret(html::view* v, html::bookmark p, bool keep_anchor);
  // The cached selection kind, computed when stale; the selected states follow it.
  virtual int selection_kind(html::view* v);
  int kind(html::view* v) const override;
  // A cell of the block of a cell selection.
  bool covers_cell(html::view* v, const html::element* cell) const override;
  // The drop caret while dragged text is over the editor, else the caret.
  const html::bookmark& shown_caret() const override {
    return drop_caret.node && drop_caret.node->document() ? drop_caret : range.caret;
  }

  // The anchor and the caret in document order: the start in the range's `caret`, the end in its
  // `anchor`.
  html::selection_range ordered_range() const;

  int32_t caret_x = 0, caret_y = 0;  // middle of the caret rectangle in view coordinates
  int32_t kind_cache = not_computed;
  int32_t editor_mode = not_computed;
  tool::handle<html::element> table;  // the row group of a cell selection
  int32_t first_row = 0, last_row = -1, first_column = 0, last_column = -1;
  html::element_list selected;  // the elements this context put into the selected state
  html::bookmark drop_caret;     // where dragged text would go; unset when nothing is dragged over
  int32_t blink_phase = phase_none;
  tool::handle<tool::resource> extra;  // released with the context

 private:
  void update_selected(html::view* v, const html::element_list& now);
};

// The table cells a selection covers, as the context's table and row and column bounds.
struct cell_range {
  // True when the context is valid (its caret, else its drop caret, is live), a table is set and
  // the range spans more than one row or more than one column.
  static bool is_multi_cell(const selection_ctx& s);
  static int32_t row_count(const selection_ctx& s) {
    return s.last_row >= s.first_row ? s.last_row - s.first_row + 1 : 0;
  }
  static int32_t column_count(const selection_ctx& s) {
    return s.last_column >= s.first_column ? s.last_column - s.first_column + 1 : 0;
  }
};

}  // namespace html
