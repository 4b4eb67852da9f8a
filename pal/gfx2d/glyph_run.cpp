// Drawing faces over FreeType, glyph placement, glyph outlines and the split into colour runs.
#include "pal/gfx2d/glyph_run.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_COLOR_H

#include <cmath>
#include <cstdlib>

#include "pal/gfx2d/geometry.h"

namespace pal::gfx2d {

namespace {

// What cairo's face keeps alive until cairo lets it go (its scaled-font cache may hold it past
// the glyph face): the FreeType face, its bytes and the library.
struct cairo_owned {
  FT_Face face = nullptr;
  std::shared_ptr<std::vector<uint8_t>> bytes;
  tool::handle<tool::resource> library_owner;
};

const cairo_user_data_key_t owned_key{};

void release_owned(void* p) {
  auto* o = static_cast<cairo_owned*>(p);
  {
    std::lock_guard<std::recursive_mutex> g(pal::text::freetype_lock());
    FT_Done_Face(o->face);
  }
  delete o;
}

FT_Face open_again(const pal::text::face& f) {
  FT_Face src = f.ft();
  if (!src || !src->glyph) return nullptr;
  FT_Library lib = src->glyph->library;
  FT_Face out = nullptr;
  std::lock_guard<std::recursive_mutex> g(pal::text::freetype_lock());
  FT_Error e = f.data() ? FT_New_Memory_Face(lib, f.data()->data(), FT_Long(f.data()->size()),
                                             f.index(), &out)
                        : FT_New_Face(lib, f.file().c_str(), f.index(), &out);
  return e == 0 ? out : nullptr;
}

struct outline_writer {
  path_geometry* sink;
  float scale;
  point_2f at;
  bool open = false;
  point_2f map(const FT_Vector* v) const {
    return {at.x + float(v->x) * scale, at.y - float(v->y) * scale};
  }
};

int move_to(const FT_Vector* to, void* user) {
  auto* w = static_cast<outline_writer*>(user);
  if (w->open) w->sink->end_figure(true);
  w->sink->begin_figure(w->map(to), true);
  w->open = true;
  return 0;
}
int line_to(const FT_Vector* to, void* user) {
  auto* w = static_cast<outline_writer*>(user);
  w->sink->add_line(w->map(to));
  return 0;
}
int conic_to(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* w = static_cast<outline_writer*>(user);
  w->sink->add_quadratic(w->map(c), w->map(to));
  return 0;
}
int cubic_to(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* w = static_cast<outline_writer*>(user);
  w->sink->add_bezier(w->map(c1), w->map(c2), w->map(to));
  return 0;
}

}  // namespace

tool::handle<glyph_face> glyph_face::of(const pal::text::face& f) {
  tool::handle<tool::resource> kept = f.drawing_face([&]() -> tool::handle<tool::resource> {
    FT_Face for_cairo = open_again(f);
    if (!for_cairo) return nullptr;
    FT_Face own = open_again(f);
    if (!own) {
      std::lock_guard<std::recursive_mutex> g(pal::text::freetype_lock());
      FT_Done_Face(for_cairo);
      return nullptr;
    }
    tool::handle<glyph_face> g(new glyph_face());
    g->own = own;
    g->bytes = f.data();
    g->library_owner = f.library_owner;
    g->upem = own->units_per_EM;
    g->scalable = FT_IS_SCALABLE(own);
    g->color = FT_HAS_COLOR(own) || FT_HAS_SVG(own);
    g->cface = cairo_ft_font_face_create_for_ft_face(for_cairo, 0);
    auto* owned = new cairo_owned{for_cairo, f.data(), f.library_owner};
    if (cairo_font_face_set_user_data(g->cface, &owned_key, owned, release_owned) !=
        CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(g->cface);
      g->cface = nullptr;
      release_owned(owned);
      return nullptr;
    }
    return g;
  });
  return tool::handle<glyph_face>(static_cast<glyph_face*>(kept.ptr()));
}

glyph_face::~glyph_face() {
  if (cface) cairo_font_face_destroy(cface);
  std::lock_guard<std::recursive_mutex> g(pal::text::freetype_lock());
  if (own) FT_Done_Face(own);
}

bool glyph_face::write_outline(uint16_t glyph, float em_size, point_2f at,
                               path_geometry& sink) const {
  std::lock_guard<std::mutex> g(lock);
  if (!scalable || upem <= 0 || glyph >= own->num_glyphs) return false;
  if (FT_Load_Glyph(own, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return false;
  if (own->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  outline_writer w{&sink, em_size / float(upem), at};
  FT_Outline_Funcs funcs{move_to, line_to, conic_to, cubic_to, 0, 0};
  if (FT_Outline_Decompose(&own->glyph->outline, &funcs, &w) != 0) return false;
  if (w.open) sink.end_figure(true);
  return true;
}

bool glyph_face::load_color_bitmap(uint16_t glyph, float em_size, color_bitmap& out) const {
  std::lock_guard<std::mutex> g(lock);
  if (glyph >= own->num_glyphs || !(em_size > 0)) return false;
  uint32_t size_key = 0;
  if (scalable) {
    size_key = uint32_t(std::lround(std::min(em_size, 4096.0f)));
  } else {
    // The strike nearest the em size, scaled.
    if (own->num_fixed_sizes <= 0) return false;
    int best = 0;
    for (int i = 1; i < own->num_fixed_sizes; ++i)
      if (std::fabs(own->available_sizes[i].y_ppem / 64.0f - em_size) <
          std::fabs(own->available_sizes[best].y_ppem / 64.0f - em_size))
        best = i;
    size_key = uint32_t(best);
  }
  const uint64_t key = uint64_t(glyph) << 32 | size_key;
  auto it = strikes.find(key);
  if (it == strikes.end()) {
    // Decoded once per glyph and strike; a bounded cache, emptied when full.
    if (strikes.size() >= 256) strikes.clear();
    it = strikes.emplace(key, decode_strike(glyph, size_key)).first;
  }
  const color_bitmap& cached = it->second;
  if (cached.width <= 0) return false;
  out = cached;
  out.scale = em_size / cached.scale;  // the cached scale holds the strike's pixel size
  return true;
}

glyph_face::color_bitmap glyph_face::decode_strike(uint16_t glyph, uint32_t size_key) const {
  color_bitmap out;
  if (scalable ? FT_Set_Pixel_Sizes(own, 0, FT_UInt(size_key)) != 0
               : FT_Select_Size(own, FT_Int(size_key)) != 0)
    return out;
  if (FT_Load_Glyph(own, glyph, FT_LOAD_COLOR) != 0) return out;
  const FT_GlyphSlot s = own->glyph;
  if (s->format != FT_GLYPH_FORMAT_BITMAP || s->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
    return out;
  const float ppem = own->size ? own->size->metrics.y_ppem : 0;
  if (!(ppem > 0) || s->bitmap.width == 0 || s->bitmap.rows == 0) return out;
  out.width = int(s->bitmap.width);
  out.height = int(s->bitmap.rows);
  out.left = float(s->bitmap_left);
  out.top = float(s->bitmap_top);
  out.scale = ppem;
  out.pixels.assign(size_t(out.width) * out.height, 0);
  // FreeType's BGRA bytes are premultiplied, as cairo's ARGB32 words on a little-endian machine.
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* row = s->bitmap.buffer + ptrdiff_t(y) * s->bitmap.pitch;
    for (int x = 0; x < out.width; ++x) {
      const uint8_t* p = row + x * 4;
      out.pixels[size_t(y) * out.width + x] =
          uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
  return out;
}

bool glyph_face::color_layers(uint16_t glyph, std::vector<layer>& out) const {
  std::lock_guard<std::mutex> g(lock);
  out.clear();
  FT_LayerIterator it{};
  FT_UInt layer_glyph = 0, color_index = 0;
  while (FT_Get_Color_Glyph_Layer(own, glyph, &layer_glyph, &color_index, &it))
    out.push_back({uint16_t(layer_glyph), uint16_t(color_index)});
  return !out.empty();
}

bool glyph_face::palette_color(uint16_t index, color_f& out) const {
  std::lock_guard<std::mutex> g(lock);
  FT_Palette_Data data;
  if (FT_Palette_Data_Get(own, &data) != 0 || data.num_palettes == 0 ||
      index >= data.num_palette_entries)
    return false;
  FT_Color* colors = nullptr;
  if (FT_Palette_Select(own, 0, &colors) != 0 || !colors) return false;
  const FT_Color c = colors[index];
  out = {c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f};
  return true;
}

bool glyph_face::loadable(uint16_t glyph) const {
  std::lock_guard<std::mutex> g(lock);
  auto it = loadable_glyphs.find(glyph);
  if (it != loadable_glyphs.end()) return it->second;
  bool ok = glyph < own->num_glyphs;
  if (ok) {
    ok = scalable ? FT_Set_Pixel_Sizes(own, 0, 16) == 0
                  : own->num_fixed_sizes > 0 && FT_Select_Size(own, 0) == 0;
    ok = ok && FT_Load_Glyph(own, glyph, FT_LOAD_COLOR) == 0;
    // An empty bitmap (a space in a bitmap font) makes cairo drop the whole run: nothing to draw.
    ok = ok && (own->glyph->format != FT_GLYPH_FORMAT_BITMAP ||
                (own->glyph->bitmap.width > 0 && own->glyph->bitmap.rows > 0));
  }
  loadable_glyphs.emplace(glyph, ok);
  return ok;
}

glyph_face::glyph_kind glyph_face::kind_of(uint16_t glyph) const {
  if (!color) return glyph_kind::plain;
  {
    std::lock_guard<std::mutex> g(lock);
    auto it = kinds.find(glyph);
    if (it != kinds.end()) return it->second;
  }
  glyph_kind k = find_kind(glyph);
  std::lock_guard<std::mutex> g(lock);
  kinds.emplace(glyph, k);
  return k;
}

glyph_face::glyph_kind glyph_face::find_kind(uint16_t glyph) const {
  {
    std::lock_guard<std::mutex> g(lock);
    FT_LayerIterator it{};
    FT_UInt layer_glyph = 0, color_index = 0;
    if (FT_Get_Color_Glyph_Layer(own, glyph, &layer_glyph, &color_index, &it))
      return glyph_kind::layered;
    if (glyph >= own->num_glyphs) return glyph_kind::plain;
    if (FT_HAS_SVG(own) && scalable) {
      FT_Set_Pixel_Sizes(own, 0, 16);
      if (FT_Load_Glyph(own, glyph, FT_LOAD_COLOR) == 0 &&
          own->glyph->format == FT_GLYPH_FORMAT_SVG)
        return glyph_kind::svg;
    }
    if (!FT_HAS_COLOR(own)) return glyph_kind::plain;
  }
  color_bitmap probe;
  return load_color_bitmap(glyph, 16, probe) ? glyph_kind::bitmap : glyph_kind::plain;
}

std::vector<point_2f> glyph_positions(const glyph_run& run) {
  std::vector<point_2f> out(run.count);
  if (run.positions) {
    out.assign(run.positions, run.positions + run.count);
    return out;
  }
  const bool rtl = run.is_rtl();
  float pen = 0;
  for (uint32_t i = 0; i < run.count; ++i) {
    const float adv = run.advances ? run.advances[i] : 0;
    const glyph_offset_f o = run.offsets ? run.offsets[i] : glyph_offset_f{};
    if (rtl) {
      pen -= adv;
      out[i] = {pen - o.advance_offset, -o.ascender_offset};
    } else {
      out[i] = {pen + o.advance_offset, -o.ascender_offset};
      pen += adv;
    }
  }
  return out;
}

bool write_glyph_run_outline(const glyph_run& run, point_2f origin, path_geometry& sink) {
  if (!run.usable() || !finite(origin)) return false;
  const std::vector<point_2f> at = glyph_positions(run);
  for (uint32_t i = 0; i < run.count; ++i)
    run.face->write_outline(run.indices[i], run.em_size,
                            {origin.x + at[i].x, origin.y + at[i].y}, sink);
  return true;
}

color_translation translate_color_glyph_run(const glyph_run& run, color_f text_color,
                                            uint32_t desired, std::vector<color_glyph_run>& out) {
  out.clear();
  if (!run.usable()) return color_translation::failed;
  if (!run.face->has_color()) return color_translation::no_color;
  const std::vector<point_2f> at = glyph_positions(run);
  bool any_color = false;
  // Adds a glyph to the last run when that has the same format and colour, else starts one.
  auto add = [&](glyph_image_format format, uint16_t palette_index, color_f c, uint16_t glyph,
                 point_2f p, bool own_run = false) {
    if (own_run || out.empty() || out.back().format != format || out.back().palette_index != palette_index ||
        !(out.back().run_color == c)) {
      out.emplace_back();
      out.back().format = format;
      out.back().palette_index = palette_index;
      out.back().run_color = c;
    }
    out.back().indices.push_back(glyph);
    out.back().positions.push_back(p);
  };
  std::vector<glyph_face::layer> layers;
  for (uint32_t i = 0; i < run.count; ++i) {
    const uint16_t glyph = run.indices[i];
    glyph_face::glyph_kind kind = run.face->kind_of(glyph);
    if (kind == glyph_face::glyph_kind::layered && (desired & format_colr) &&
        run.face->color_layers(glyph, layers)) {
      any_color = true;
      for (const glyph_face::layer& l : layers) {
        color_f c = text_color;
        if (l.palette_index != 0xFFFF && !run.face->palette_color(l.palette_index, c)) continue;
        // Each layer is a run of its own, drawn in order.
        add(format_truetype, l.palette_index, c, l.glyph, at[i], true);
      }
      continue;
    }
    if (kind == glyph_face::glyph_kind::bitmap && (desired & format_png)) {
      any_color = true;
      add(format_png, 0xFFFF, text_color, glyph, at[i]);
      continue;
    }
    if (kind == glyph_face::glyph_kind::svg && (desired & format_svg)) {
      any_color = true;
      add(format_svg, 0xFFFF, text_color, glyph, at[i]);
      continue;
    }
    add(format_truetype, 0xFFFF, text_color, glyph, at[i]);
  }
  if (!any_color) {
    out.clear();
    return color_translation::no_color;
  }
  for (color_glyph_run& c : out) {
    c.run.face = run.face;
    c.run.em_size = run.em_size;
    c.run.count = uint32_t(c.indices.size());
    c.run.indices = c.indices.data();
    c.run.positions = c.positions.data();
    c.run.sideways = run.sideways;
    c.run.bidi_level = run.bidi_level;
  }
  return color_translation::colored;
}

}  // namespace pal::gfx2d
