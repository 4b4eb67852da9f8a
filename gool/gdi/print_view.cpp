// gdi::print_view: page-filtered driver-string glyph runs.
#include "gool/gdi/print_view.h"

#include "gool/bitmap.h"
#include "gool/gdi/window.h"

namespace gdi {

bool print_view::draw_glyph_run(gool::graphics* g, html::tflow::text_flow* flow, const html::tflow::glyph_run& run,
                                gool::geom::point_t<float> origin, uint32_t color, const gool::element_style* style) {
  if (!run_shows(flow, run, origin.y)) return true;
  return draw_driver_glyphs(g, flow, run, origin, color, style);
}

}  // namespace gdi
