// Laid-out glyph runs drawn by the default backend's applications: the run's text shadows in list
// order, then the run, plain or (application_plus) with colour glyphs in their own colours.
#include <vector>

#include "gool/d2d/application.h"
#include "gool/d2d/drawable_run.h"
#include "gool/d2d/graphics.h"
#include "gool/element_style.h"
#include "html/layout/text_flow.h"
#include "pal/gfx2d/geometry.h"

namespace d2d {

namespace pg = pal::gfx2d;

namespace {

// A laid-out run on one of this backend's surfaces, with the measuring mode of its style.
struct prepared_run : drawable_run {
  d2d::graphics* surface = nullptr;
  pg::measuring_mode mode = pg::measuring_mode::natural;
  pg::point_2f origin;
};

// False when the surface is not this backend's or the run cannot be drawn.
bool prepare(application& app, gool::graphics* surface, html::tflow::text_flow* flow,
             const html::tflow::glyph_run& r, gool::pointf origin,
             const gool::element_style* style, prepared_run& out) {
  out.surface = dynamic_cast<d2d::graphics*>(surface);
  if (!out.surface || !out.surface->target() || !flow || !out.make(app, *flow, r)) return false;
  out.mode = style && style->font_rendering_mode() != 0 ? pg::measuring_mode::gdi_classic
                                                        : pg::measuring_mode::natural;
  out.origin = {origin.x, origin.y};
  return true;
}

// Each shadow in list order, in its own colour or else the style's, at the origin plus its offset.
void draw_shadows(const prepared_run& p, const gool::element_style* style) {
  if (!style) return;
  for (const gool::text_shadow& s : style->text_shadows()) {
    const gool::argb c = s.has_color ? s.color : style->color();
    p.surface->draw_glyph_shadow(p.run, p.mode, {p.origin.x + s.x, p.origin.y + s.y}, c, s.blur);
  }
}

}  // namespace

bool application::draw_glyph_run(html::view*, gool::graphics* surface,
                                 html::tflow::text_flow* flow, const html::tflow::glyph_run& run,
                                 gool::pointf origin, gool::argb color,
                                 const gool::element_style* style) {
  prepared_run p;
  if (!prepare(*this, surface, flow, run, origin, style, p)) return false;
  if (p.run.count == 0) return true;
  draw_shadows(p, style);
  tool::handle<pg::brush> b(new pg::solid_color_brush(color_of(color)));
  p.surface->target()->draw_glyph_run(p.origin, p.run, b, p.mode);
  return true;
}

bool application_plus::draw_glyph_run(html::view*, gool::graphics* surface,
                                      html::tflow::text_flow* flow,
                                      const html::tflow::glyph_run& run, gool::pointf origin,
                                      gool::argb color, const gool::element_style* style) {
  prepared_run p;
  if (!prepare(*this, surface, flow, run, origin, style, p)) return false;
  if (p.run.count == 0) return true;
  draw_shadows(p, style);
  pg::render_target* target = p.surface->target();
  tool::handle<pg::brush> b(new pg::solid_color_brush(color_of(color)));
  std::vector<pg::color_glyph_run> colour_runs;
  switch (pg::translate_color_glyph_run(p.run, color_of(color), 0xFF, colour_runs)) {
    case pg::color_translation::no_color:
      target->draw_glyph_run(p.origin, p.run, b, p.mode);
      return true;
    case pg::color_translation::failed:
      return false;
    case pg::color_translation::colored:
      break;
  }
  // Colour runs carry their glyphs' places in the whole run: each is drawn at the run's origin.
  // Glyph rendering would paint a layered or SVG glyph in colour again, so their plain forms and
  // layers are filled as outlines (a face of bitmaps alone has none: its glyphs are drawn).
  auto plain = [&](const pg::glyph_run& r, const pg::brush* brush) {
    if (r.face->bitmap_only()) {
      target->draw_glyph_run(p.origin, r, brush, p.mode);
      return;
    }
    tool::handle<pg::path_geometry> outline(new pg::path_geometry());
    outline->open();
    outline->set_fill_mode(pg::fill_mode::winding);
    pg::write_glyph_run_outline(r, p.origin, *outline);
    outline->close();
    target->fill_geometry(*outline, brush);
  };
  for (const pg::color_glyph_run& c : colour_runs) {
    switch (c.format) {
      case pg::format_none:
        break;
      case pg::format_svg:
        // SVG documents are not rendered: their glyphs' plain forms in the text colour.
        plain(c.run, b);
        break;
      case pg::format_png:
      case pg::format_jpeg:
      case pg::format_tiff:
      case pg::format_premultiplied_b8g8r8a8:
        target->draw_color_bitmap_glyph_run(p.origin, c.run);
        break;
      default: {
        tool::handle<pg::brush> layer(new pg::solid_color_brush(c.run_color));
        plain(c.run, layer);
        break;
      }
    }
  }
  return true;
}

}  // namespace d2d
