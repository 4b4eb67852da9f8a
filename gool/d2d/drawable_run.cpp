// Laid-out glyph runs over the text flow's arrays for the drawing layer.
#include "gool/d2d/drawable_run.h"

#include "gool/d2d/application.h"
#include "gool/d2d/font.h"
#include "html/layout/text_flow.h"

namespace d2d {

bool drawable_run::make(application& app, const html::tflow::text_flow& flow,
                        const html::tflow::glyph_run& r) {
  auto* f = dynamic_cast<d2d::font*>(r.font.ptr());
  if (!f) return false;
  if (!f->realized() && !app.realize_font(f)) return false;
  if (!f->face() || r.first_glyph < 0 || r.glyph_count < 0) return false;
  const size_t start = size_t(r.first_glyph), count = size_t(r.glyph_count);
  if (start + count > flow.glyph_indices.size() || start + count > flow.advances.size() ||
      start + count > flow.glyph_offsets.size())
    return false;
  face = pal::gfx2d::glyph_face::of(*f->face());
  if (!face) return false;
  offsets.resize(count);
  for (size_t i = 0; i < count; ++i)
    offsets[i] = {flow.glyph_offsets[start + i].advance_offset, flow.glyph_offsets[start + i].ascender_offset};
  run = {};
  run.face = face;
  run.em_size = f->size;
  run.count = uint32_t(count);
  run.indices = flow.glyph_indices.head() + start;
  run.advances = flow.advances.head() + start;
  run.offsets = offsets.data();
  run.sideways = r.span_flag != 0;
  run.bidi_level = r.level;
  return true;
}

}  // namespace d2d
