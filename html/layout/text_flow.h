// html::tflow::text_flow: the arrays a paragraph's text flow keeps (text, runs, line breakpoints,
// cluster map, glyph indices, advances, justified advances, glyph offsets, lines) and
// html::tflow::glyph_run, one laid-out run of glyphs with its measuring and cutting.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gool/font.h"
#include "html/layout/text_span.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace html::tflow {

struct glyph_offset {
  float advance_offset = 0;
  float ascender_offset = 0;
};

struct line_box {
  float baseline = 0;
  float height = 0;
  int32_t page = 0;  // 0 = none
};

class text_flow : public tool::resource_x<text_flow> {
 public:
  tool::array<char16_t> text;
  tool::array<text_span> runs;  // in text order
  tool::array<uint8_t> breakpoints;
  tool::array<uint16_t> cluster_map;
  tool::array<uint16_t> glyph_indices;
  tool::array<float> advances;
  tool::array<float> justified_advances;
  tool::array<glyph_offset> offsets;
  tool::array<line_box> lines;
};

struct glyph_run {
  glyph_run() = default;
  glyph_run(const glyph_run& o) = default;
  glyph_run& operator=(const glyph_run& o) = default;
  ~glyph_run() {
    // Released in reverse order of declaration.
    style = nullptr;
    node = nullptr;
    font = nullptr;
  }

  tool::handle<gool::font> font;
  tool::handle<tool::resource> node;
  tool::handle<tool::resource> style;
  float origin_x = 0;
  int32_t glyph_start = 0;
  int32_t glyph_count = 0;
  uint8_t flags = 0;  // bit 0: right to left
  uint8_t sideways = 0;
  uint8_t extra = 6;
  int32_t line = 0;
  int32_t reserved = 0;

  bool is_rtl() const { return (flags & 1) != 0; }
  // The horizontal extent of the run's advances from its origin: leftwards when right to left.
  void width(const text_flow& flow, float& left, float& right) const;
  // Shortens the run to the glyphs that end at or before x (measured from the origin); glyph 0
  // stays when keep_first is set. Answers the cut's position on the line.
  float cut_at(const text_flow& flow, float x, bool keep_first);
};

// Destroys runs [first, first + count) in place, leaving raw storage.
void destroy_glyph_runs(glyph_run* first, size_t count);

}  // namespace html::tflow
