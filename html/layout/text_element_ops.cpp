// The element operations layout offers every element for text: the first line's baseline below
// the margin edge, styling the inline children for the layout factory, and clearing page marks.
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/text_pagination.h"

namespace html {

namespace {
// The marker a layout pass leaves for a baseline it looked for and did not find.
constexpr int32_t baseline_none = int32_t(0x80000001u);
}  // namespace

float element::baseline_offset(html::view* v) {
  const int64_t top = outer_insets().at[1];
  const html::layout_data* d = ldata.ptr();
  if (d && !d->is_shared_default() && d->baseline != html::layout_data::not_set)
    return float((d->baseline == baseline_none ? 0 : int64_t(d->baseline)) + top);
  // The first line's baseline below the content top; a box without lines stands on its margin
  // edge, which its baseline metrics already measure from.
  int y = 0;
  if (first_baseline(v, y)) return float(int64_t(y) + top);
  int ascent = 0, descent = 0, total = 0;
  baseline_metrics(v, ascent, descent, total);
  return float(ascent);
}

bool element::style_inline_children(html::view* v) {
  tool::handle<html::element> hold(this);
  // A copy: styling may replace the child list's storage.
  tool::array<tool::handle<html::node>> kids = children;
  for (const tool::handle<html::node>& n : kids) {
    if (!n || !n->is_element()) continue;
    auto* c = static_cast<html::element*>(n.ptr());
    const html::style* s = c->style(v, nullptr, 1);
    if (s && enum_value(s->display) == display_inline) c->style_descendants(v);
  }
  return false;
}

void element::reset_marks(html::view* v) { html::reset_marks(v, this); }

}  // namespace html
