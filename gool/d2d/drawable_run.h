// d2d::drawable_run: a laid-out glyph run of a text flow as the drawing layer takes it — the run
// font's drawing face and em size over the flow's glyph indices, advances and offsets at the run's
// glyph start, with its bidi level and sideways flag.
#pragma once

#include <vector>

#include "pal/gfx2d/glyph_run.h"
#include "tool/handle.h"

namespace html::tflow {
class text_flow;
struct glyph_run;
}  // namespace html::tflow

namespace d2d {

class application;

struct drawable_run {
  drawable_run() = default;
  drawable_run(const drawable_run&) = delete;  // `run` points into this object
  drawable_run& operator=(const drawable_run&) = delete;

  // False when the run's font is not this backend's or cannot be realised, or the run reaches
  // past the flow's glyph arrays. The flow must outlive the drawing.
  bool make(application& app, const html::tflow::text_flow& flow, const html::tflow::glyph_run& r);

  tool::handle<pal::gfx2d::glyph_face> face;
  std::vector<pal::gfx2d::glyph_offset_f> offsets;
  pal::gfx2d::glyph_run run;
};

}  // namespace d2d
