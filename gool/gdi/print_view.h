// gdi::print_view: the GDI+ backend's print view. Its glyph runs are drawn as driver strings and
// skipped, with the text backgrounds, outside the current page while page filtering is on.
#pragma once

#include "mswin/print_view.h"

namespace gdi {

class print_view : public html::print_view {
 public:
  explicit print_view(const html::window_params& p) : html::print_view(p) {}
  tool::chars type_name() const override { return tool::chars("gdi::print_view"); }
  bool draw_glyph_run(gool::graphics* g, html::tflow::text_flow* flow, const html::tflow::glyph_run& run,
                      gool::geom::point_t<float> origin, uint32_t color, const gool::element_style* style) override;
};

}  // namespace gdi
