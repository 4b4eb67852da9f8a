// A line built from its range in logical order from the left of its span, as tall as its fonts:
// the line builder until the full one (bidi order, alignment, line-height, inline boxes) replaces
// it. Floated and out-of-flow elements get no run.
#include <algorithm>

#include "html/dom/element.h"
#include "html/layout/float_to_int.h"
#include "html/layout/text_flow.h"
#include "html/view/view.h"

namespace html::tflow {

bool text_flow::build_line(html::view* v, html::element*, bool trim, int32_t y, int32_t left,
                           int32_t, float, const std::vector<flex_box>&, const cursor& start,
                           const cursor& end, int32_t& height) {
  int32_t visible = end.position;
  if (trim && char_at(int32_t(text.size()) - 1) != 0x2009)
    while (visible > start.position && is_space_at(visible - 1)) --visible;
  int32_t line_index = int32_t(lines.size());
  int32_t above = 0, below = 0;
  float pen = float(left);
  int32_t first_run = -1;
  for (size_t k = 0; k < spans.size(); ++k) {
    const text_span& s = spans[k];
    int32_t from = std::max(s.start, start.position), to = std::min(s.end(), visible);
    if (to <= from) continue;
    if (html::node* n = s.node.ptr(); n && n->is_element()) {
      auto* e = static_cast<html::element*>(n);
      if (e->is_out_of_flow(v) || e->float_side(v) != 0) continue;
    }
    tool::handle<gool::font> f = s.font;
    if (!f && v) f = v->get_font(s.style.ptr());
    if (f) {
      above = std::max(above, f->ascent);
      below = std::max(below, f->descent);
    }
    cursor a, b;
    seek(a, from);
    seek(b, to);
    int32_t g0 = glyph_index(a);
    int32_t g1 = to >= s.end() ? s.first_glyph + s.glyph_count : std::max(g0, glyph_index(b));
    glyph_run r;
    r.style = s.style;
    r.node = s.node;
    r.font = f;
    r.x = pen;
    r.first_glyph = g0;
    r.glyph_count = g1 - g0;
    r.level = uint8_t(s.level());
    r.line = line_index;
    r.marks = s.marks;
    for (int32_t g = g0; g < g1; ++g) pen += line_advances.at(g);
    size_t index = runs.push(r);
    if (first_run < 0) first_run = int32_t(index);
  }
  line l;
  l.y = y;
  l.baseline = above;
  l.height = layout_px::clamp_to_int(int64_t(above) + below);
  l.first_run = first_run < 0 ? 0 : first_run;
  l.last_run = first_run < 0 ? 0 : int32_t(runs.size()) - 1;
  l.text_start = start.position;
  l.text_end = end.position;
  lines.push(l);
  height = l.height;
  return true;
}

}  // namespace html::tflow
