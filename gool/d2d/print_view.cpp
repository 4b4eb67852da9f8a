// d2d::print_view: page-filtered glyph runs.
#include "gool/d2d/print_view.h"

namespace d2d {

bool print_view::draw_glyph_run(gool::graphics* g, html::tflow::text_flow* flow, const html::tflow::glyph_run& run,
                                gool::geom::point_t<float> origin, uint32_t color, const gool::element_style* style) {
  if (!run_shows(flow, run, origin.y)) return true;
  return html::print_view::draw_glyph_run(g, flow, run, origin, color, style);
}

}  // namespace d2d
