// Glyph runs of the drawing layer: a face cairo draws with (a FreeType face of its own over the
// font's file or bytes), a run of glyph ids with advances and offsets placed from a baseline origin
// (right-to-left runs laid leftwards), glyph outlines as path geometry, and the split of a run into
// colour runs (bitmap strikes, colour layers in palette 0, SVG glyphs, plain glyphs).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "pal/gfx2d/brush.h"
#include "pal/gfx2d/matrix.h"
#include "pal/text/face.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace pal::gfx2d {

class path_geometry;

// Natural: unhinted metrics; the GDI modes: metrics hinted to whole pixels.
enum class measuring_mode : uint8_t { natural = 0, gdi_classic = 1, gdi_natural = 2 };

// A face as the drawing layer uses it: one FreeType face handed to cairo, and one for outlines,
// colour layers and bitmap strikes read under this object's lock. Neither is the shaper's.
class glyph_face : public tool::resource_x<glyph_face> {
 public:
  // The drawing face kept with the font face, made on first use; null when FreeType cannot open
  // the face's file or bytes again.
  static tool::handle<glyph_face> of(const pal::text::face& f);
  ~glyph_face() override;

  cairo_font_face_t* cairo_face() const { return cface; }
  int units_per_em() const { return upem; }
  // The face has colour bitmaps, colour layers or SVG glyphs.
  bool has_color() const { return color; }
  // Only bitmap strikes, no outlines.
  bool bitmap_only() const { return !scalable; }

  // Writes the glyph's outline at `at` (its baseline origin) scaled to the em size into an open
  // geometry; false when the glyph has no outline.
  bool write_outline(uint16_t glyph, float em_size, point_2f at, path_geometry& sink) const;

  // A colour bitmap glyph: premultiplied BGRA rows from the nearest strike, and how it is placed.
  struct color_bitmap {
    std::vector<uint32_t> pixels;  // width × height, premultiplied ARGB
    int width = 0, height = 0;
    float left = 0, top = 0;  // from the glyph origin, in strike pixels (top upwards)
    float scale = 1;          // em size / the strike's pixel size
  };
  bool load_color_bitmap(uint16_t glyph, float em_size, color_bitmap& out) const;

  // The colour layers of a glyph: glyph ids with palette indices (0xFFFF = the text colour).
  struct layer {
    uint16_t glyph;
    uint16_t palette_index;
  };
  bool color_layers(uint16_t glyph, std::vector<layer>& out) const;
  // Colour `index` of palette 0 (straight alpha); false when the palette has no such entry.
  bool palette_color(uint16_t index, color_f& out) const;

  // FreeType can load the glyph and it is not an empty bitmap (cairo draws nothing of a run with
  // a glyph it cannot load or an empty bitmap, e.g. a bitmap font's space). Answers are kept.
  bool loadable(uint16_t glyph) const;

  enum class glyph_kind : uint8_t { plain, layered, bitmap, svg };
  glyph_kind kind_of(uint16_t glyph) const;

 private:
  glyph_face() = default;
  // Under the lock: one strike of a glyph (scale holds the strike's pixel size; width 0 when
  // there is none), and a glyph's kind found anew.
  color_bitmap decode_strike(uint16_t glyph, uint32_t size_key) const;
  glyph_kind find_kind(uint16_t glyph) const;

  cairo_font_face_t* cface = nullptr;
  FT_Face own = nullptr;
  std::shared_ptr<std::vector<uint8_t>> bytes;
  tool::handle<tool::resource> library_owner;
  int upem = 0;
  bool color = false, scalable = true;
  mutable std::mutex lock;
  mutable std::unordered_map<uint16_t, bool> loadable_glyphs;
  mutable std::unordered_map<uint16_t, glyph_kind> kinds;
  mutable std::unordered_map<uint64_t, color_bitmap> strikes;  // by glyph and size
};

struct glyph_offset_f {
  float advance_offset = 0;   // along the run's direction
  float ascender_offset = 0;  // upwards
};

// A run of glyphs; the arrays belong to the caller.
struct glyph_run {
  const glyph_face* face = nullptr;
  float em_size = 0;
  uint32_t count = 0;
  const uint16_t* indices = nullptr;
  const float* advances = nullptr;
  const glyph_offset_f* offsets = nullptr;  // may be null
  // Places relative to the baseline origin that replace advances and offsets (colour runs cut
  // out of a longer run keep their glyphs where the whole run had them).
  const point_2f* positions = nullptr;
  bool sideways = false;
  uint32_t bidi_level = 0;  // odd: right to left

  bool is_rtl() const { return (bidi_level & 1) != 0; }
  bool usable() const {
    return face && count > 0 && indices && (advances || positions) && em_size > 0 &&
           em_size < 1e5f;
  }
};

// Each glyph's baseline origin relative to the run's origin: left to right from 0, right to left
// leftwards from 0 (a glyph sits left of the pen); advance offsets along the run's direction,
// ascender offsets upwards.
std::vector<point_2f> glyph_positions(const glyph_run& run);

// Writes the outlines of every glyph of the run at their places from the origin into an open
// geometry; false when the run is unusable. Glyphs without outlines add nothing.
bool write_glyph_run_outline(const glyph_run& run, point_2f origin, path_geometry& sink);

// Image formats of colour runs, as flags (the desired-formats word combines them).
enum glyph_image_format : uint32_t {
  format_none = 0, format_truetype = 1, format_cff = 2, format_colr = 4, format_svg = 8,
  format_png = 16, format_jpeg = 32, format_tiff = 64, format_premultiplied_b8g8r8a8 = 128,
};

// One colour run: glyphs of one kind and colour with their places from the run's origin.
struct color_glyph_run {
  glyph_image_format format = format_none;
  color_f run_color;
  uint16_t palette_index = 0xFFFF;
  std::vector<uint16_t> indices;
  std::vector<point_2f> positions;
  glyph_run run;  // over the vectors above, with the source run's face and em size
};

enum class color_translation { colored, no_color, failed };

// Splits a run into colour runs in glyph order: colour layers one run per layer (palette 0; the
// text colour for index 0xFFFF), bitmap glyphs as PNG runs, SVG glyphs as SVG runs, and the other
// glyphs as TrueType runs in the text colour. no_color when no glyph has colour; failed for an
// unusable run. Formats outside `desired` come out as plain TrueType runs.
color_translation translate_color_glyph_run(const glyph_run& run, color_f text_color,
                                            uint32_t desired, std::vector<color_glyph_run>& out);

}  // namespace pal::gfx2d
