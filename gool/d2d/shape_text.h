// d2d::shape_text and d2d::shape_run: a paragraph's runs turned into glyphs in its text flow —
// glyph indices, the cluster map, advances, offsets and the copy of the advances that line
// layout justifies. Each run records its glyph start and count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "html/layout/run_reader.h"
#include "html/layout/text_flow.h"

namespace d2d {

// Shapes every run of the flow in text order. The glyph arrays are sized once for the text
// (3/2 of it plus 16), grown only when a run needs more, and trimmed to the glyphs made.
void shape_text(const html::tflow::run_reader& view, html::tflow::text_flow& flow);

// Shapes the run at `run` (an index into flow.spans) at glyph `count` and adds its glyphs to the
// count. An inline element (one NUL character) is one glyph 0 as wide as the element; a run that
// cannot be shaped (no realised font of this backend, a failed shaping) keeps glyph count 0.
// False when the run was not shaped.
bool shape_run(const html::tflow::run_reader& view, html::tflow::text_flow& flow, size_t run,
               size_t& count);

}  // namespace d2d
