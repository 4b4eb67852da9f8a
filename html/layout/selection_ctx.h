// html::selection_ctx: the selection an editing behaviour keeps and the view paints: anchor and
// caret, the caret's last column, the cached answer to what is selected (none, a caret, a text
// range, one element, table cells) and the elements it keeps in the "selected" state.
#pragma once

#include <cstdint>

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

  // The anchor and the caret in document order: the start in the range's `caret`, the end in its
  // `anchor`.
  html::selection_range ordered_range() const;

  int32_t caret_x = 0, caret_y = 0;  // middle of the caret rectangle in view coordinates
  int32_t kind_cache = not_computed;
  int32_t editor_mode = not_computed;
  tool::handle<html::element> table;  // the row group of a cell selection
  int32_t first_row = 0, last_row = -1, first_column = 0, last_column = -1;
  html::element_list selected;  // the elements this context put into the selected state

 private:
  void update_selected(html::view* v, const html::element_list& now);
};

}  // namespace html
