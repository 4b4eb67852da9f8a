// Shaping a paragraph's runs into its text flow.
#include "gool/d2d/shape_text.h"

#include "gool/d2d/font.h"
#include "gool/d2d/shape_run.h"

namespace d2d {

void shape_text(const html::tflow::run_reader& view, html::tflow::text_flow& flow) {
  size_t n = flow.text.size();
  if (n == 0) return;
  size_t glyphs = n * 3 / 2 + 16;
  flow.glyph_indices.size(ptrdiff_t(glyphs));
  flow.advances.size(ptrdiff_t(glyphs));
  flow.glyph_offsets.size(ptrdiff_t(glyphs));
  flow.cluster_map.size(ptrdiff_t(n));
  size_t count = 0;
  for (size_t i = 0; i < flow.spans.size(); ++i) shape_run(view, flow, i, count);
  flow.glyph_indices.size(ptrdiff_t(count));
  flow.advances.size(ptrdiff_t(count));
  flow.glyph_offsets.size(ptrdiff_t(count));
  flow.line_advances.assign(flow.advances);
}

bool shape_run(const html::tflow::run_reader& view, html::tflow::text_flow& flow, size_t run,
               size_t& count) {
  if (run >= flow.spans.size()) return false;
  html::tflow::text_span& r = flow.spans[run];
  r.first_glyph = int32_t(count);
  r.glyph_count = 0;
  size_t text_length = flow.text.size();
  if (r.start < 0 || r.length <= 0 || size_t(r.start) > text_length ||
      size_t(r.length) > text_length - size_t(r.start))
    return false;
  if (r.length == 1 && flow.text[size_t(r.start)] == 0) {
    // An inline element: one glyph 0 as wide as the element.
    reserve_glyphs(flow, count, 1);
    if (flow.advances.size() < count + 1) flow.advances.size(ptrdiff_t(count + 1));
    if (flow.glyph_offsets.size() < count + 1) flow.glyph_offsets.size(ptrdiff_t(count + 1));
    if (flow.cluster_map.size() < text_length) flow.cluster_map.size(ptrdiff_t(text_length));
    flow.glyph_indices[count] = 0;
    flow.advances[count] = view.properties(r).inline_advance;
    flow.glyph_offsets[count] = {};
    flow.cluster_map[size_t(r.start)] = 0;
    r.glyph_count = 1;
    count += 1;
    return true;
  }
  const font* f = dynamic_cast<const font*>(r.font.ptr());
  if (!f || !f->realized()) return false;
  run_shape s;
  s.start = size_t(r.start);
  s.length = size_t(r.length);
  s.rtl = r.is_rtl();
  s.script = r.script_code();
  s.no_visual = r.is_no_visual();
  const gool::element_style& style = view.style(r);
  s.language = view.properties(r).language;
  bool passed = false;
  s.features = run_features(style.font_variant_ligatures(), style.font_variant_caps(), passed);
  s.gdi_placements = style.font_rendering_mode() != 0;
  s.ppi = view.pixels_per_inch();
  if (!(s.ppi > 0)) s.ppi = 96;
  size_t added = shape_glyphs(*f, s, count, flow);
  if (added == 0) return false;
  r.glyph_count = int32_t(added);
  count += added;
  return true;
}

}  // namespace d2d
