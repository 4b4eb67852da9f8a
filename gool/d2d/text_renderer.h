// d2d::text_renderer: what a laid-out text hands its glyph runs, underlines and strikethroughs to
// (every drawing surface of the default backend is one), and the drawing effects a text run may
// carry: a brush, or an outline effect that an extension supplies under its identity, asking for
// the glyphs to be filled and stroked as geometry.
#pragma once

#include <cstdint>

#include "pal/gfx2d/brush.h"
#include "pal/gfx2d/glyph_run.h"
#include "pal/gfx2d/matrix.h"
#include "pal/gfx2d/stroke_style.h"
#include "tool/resource.h"

namespace d2d {

// A 128-bit interface identity.
struct interface_id {
  uint32_t data1 = 0;
  uint16_t data2 = 0, data3 = 0;
  uint8_t data4[8] = {};
  bool operator==(const interface_id&) const = default;
};

// {7165B7A1-AB2B-4423-908B-E42A1EA76799}: the outline effect.
inline constexpr interface_id outline_effect_id{
    0x7165B7A1, 0xAB2B, 0x4423, {0x90, 0x8B, 0xE4, 0x2A, 0x1E, 0xA7, 0x67, 0x99}};

// A drawing effect that is not a brush: it answers the faces it has by identity.
class drawing_effect : public tool::resource {
 public:
  virtual void* query_interface(const interface_id& /*id*/) { return nullptr; }
};

// The face a drawing effect answers for outline_effect_id. Brushes and the style are lent: the
// renderer keeps its own references while it draws.
class outline_effect {
 public:
  virtual pal::gfx2d::brush* outline_fill_brush(pal::gfx2d::point_2f origin,
                                                const pal::gfx2d::glyph_run& run) = 0;
  virtual pal::gfx2d::brush* outline_brush() = 0;
  virtual float outline_width() = 0;
  virtual pal::gfx2d::stroke_style* outline_style() = 0;

 protected:
  ~outline_effect() = default;
};

// Width, thickness and offset (from the baseline, downwards) of an underline or strikethrough.
struct text_decoration {
  float width = 0;
  float thickness = 0;
  float offset = 0;
};

// Answers of the renderer's drawing calls.
enum render_result : int32_t { render_ok = 0, render_no_interface = int32_t(0x80004002u) };

class text_renderer {
 public:
  virtual bool is_pixel_snapping_disabled() const = 0;
  virtual pal::gfx2d::matrix_3x2f current_transform() const = 0;
  virtual float pixels_per_dip() const = 0;
  // The effect decides: an outline effect fills then strokes the outline, a brush paints the
  // glyphs, anything else draws nothing. Always render_ok.
  virtual render_result draw_glyph_run(pal::gfx2d::point_2f origin, pal::gfx2d::measuring_mode mode,
                                       const pal::gfx2d::glyph_run& run,
                                       tool::resource* effect) = 0;
  // A rectangle under the baseline origin, drawn only with a brush effect.
  virtual render_result draw_underline(pal::gfx2d::point_2f origin, const text_decoration& d,
                                       tool::resource* effect) = 0;
  virtual render_result draw_strikethrough(pal::gfx2d::point_2f origin, const text_decoration& d,
                                           tool::resource* effect) = 0;
  // Inline objects draw themselves: render_no_interface.
  virtual render_result draw_inline_object(pal::gfx2d::point_2f origin, tool::resource* object,
                                           bool sideways, bool rtl, tool::resource* effect) = 0;

 protected:
  ~text_renderer() = default;
};

}  // namespace d2d
