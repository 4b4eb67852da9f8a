// The surface as a text renderer: glyph runs by drawing effect, underlines and strikethroughs, and
// text shadows built from the run's outline.
#include <algorithm>

#include "gool/d2d/graphics.h"
#include "pal/gfx2d/geometry.h"

namespace d2d {

namespace pg = pal::gfx2d;

namespace {

// The outline of the run at the origin in a finished geometry; null when the run is unusable.
tool::handle<pg::path_geometry> run_outline(const pg::glyph_run& run, pg::point_2f origin,
                                            pg::fill_mode mode) {
  tool::handle<pg::path_geometry> g(new pg::path_geometry());
  if (!g->open()) return nullptr;
  g->set_fill_mode(mode);
  const bool written = pg::write_glyph_run_outline(run, origin, *g);
  g->close();
  return written ? g : nullptr;
}

outline_effect* outline_of(tool::resource* effect) {
  auto* e = dynamic_cast<drawing_effect*>(effect);
  return e ? static_cast<outline_effect*>(e->query_interface(outline_effect_id)) : nullptr;
}

}  // namespace

pg::matrix_3x2f graphics::current_transform() const {
  return current ? current->transform() : pg::matrix_3x2f::identity();
}

float graphics::pixels_per_dip() const { return current ? current->horizontal_dpi() / 96 : 1; }

render_result graphics::draw_glyph_run(pg::point_2f origin, pg::measuring_mode mode,
                                       const pg::glyph_run& run, tool::resource* effect) {
  if (!current) return render_ok;
  if (outline_effect* o = outline_of(effect)) {
    tool::handle<pg::path_geometry> outline = run_outline(run, origin, pg::fill_mode::alternate);
    if (!outline) return render_ok;
    tool::handle<pg::brush> fill(o->outline_fill_brush(origin, run));
    if (fill) current->fill_geometry(*outline, fill);
    tool::handle<pg::brush> stroke(o->outline_brush());
    if (stroke) {
      tool::handle<pg::stroke_style> style(o->outline_style());
      current->draw_geometry(*outline, stroke, o->outline_width(), style);
    }
    return render_ok;
  }
  if (auto* b = dynamic_cast<pg::brush*>(effect)) current->draw_glyph_run(origin, run, b, mode);
  return render_ok;
}

render_result graphics::draw_underline(pg::point_2f origin, const text_decoration& d,
                                       tool::resource* effect) {
  auto* b = dynamic_cast<pg::brush*>(effect);
  if (!current || !b) return render_ok;
  const float top = origin.y + d.offset;
  current->fill_rectangle({origin.x, top, origin.x + d.width + 1, top + d.thickness + 1}, b);
  return render_ok;
}

render_result graphics::draw_strikethrough(pg::point_2f origin, const text_decoration& d,
                                           tool::resource* effect) {
  return draw_underline(origin, d, effect);
}

render_result graphics::draw_inline_object(pg::point_2f, tool::resource*, bool, bool,
                                           tool::resource*) {
  return render_no_interface;
}

pg::stroke_style* graphics::shadow_stroke_style() {
  if (!shadow_style) {
    pg::stroke_style_properties props;
    props.start_cap = props.end_cap = pg::cap_style::round;
    props.dash_cap = pg::cap_style::square;
    props.join = pg::line_join::miter;
    props.miter_limit = 4;
    shadow_style = pg::stroke_style::create(props, nullptr, 0);
  }
  return shadow_style;
}

void graphics::draw_glyph_shadow(const pg::glyph_run& run, pg::measuring_mode mode,
                                 pg::point_2f origin, argb color, float blur) {
  if (!current || !(blur > -2e9f && blur < 2e9f)) return;
  const int n = int(blur + 0.49f);
  if (n < 0) return;  // no steps
  if (n == 0) {
    tool::handle<pg::brush> b(new pg::solid_color_brush(color_of(color)));
    current->draw_glyph_run(origin, run, b, mode);
    return;
  }
  // Each step's share of the alpha; past 128 steps it is 0 and the steps would add nothing.
  const uint32_t step_alpha = ((128u / uint32_t(std::max(n, 1))) * (color >> 24)) >> 8;
  if (step_alpha == 0) return;
  tool::handle<pg::path_geometry> outline = run_outline(run, origin, pg::fill_mode::winding);
  if (!outline) return;
  tool::handle<pg::brush> b(
      new pg::solid_color_brush(color_of((color & 0x00FFFFFFu) | step_alpha << 24)));
  pg::stroke_style* style = shadow_stroke_style();
  for (int i = 0; i <= n; ++i) {
    if (i > 0) current->draw_geometry(*outline, b, float(i), style);
    current->fill_geometry(*outline, b);
  }
}

}  // namespace d2d
