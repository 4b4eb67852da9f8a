// Fuzz target: a paragraph of arbitrary UTF-16 (lone surrogates, bidi controls, TABs, NULs) with
// arbitrary line-breaking style words, gathered, analysed and shaped on DejaVu Sans, then laid
// out into lines at an arbitrary width and measured for its intrinsic widths.
// Header (8 bytes): 0 white-space (bits 0-1), word-wrap (bits 2-3), word-break (bits 4-5),
// direction (bit 6), justify (bit 7); 1 text-indent (signed px; -128 is 1e9 px); 2 line-height
// (px, 0 unset); 3 letter-spacing (signed px; -128 is 1e9 px); 4 tab-size (0 unset); 5 text-align;
// 6-7 the width. The rest is the text. The lines must cover the text in order without gaps, every
// run must lie inside the glyph arrays, and the minimum width must not exceed the maximum. Then a
// grid of points is hit-tested, the caret box of every position taken and the navigation commands
// 0-11 run from each: positions stay in the paragraph's live nodes, within the text.
#include <cstdint>
#include <cstdlib>

#include "gool/d2d/analyze_text.h"
#include "gool/d2d/application.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/run_reader.h"
#include "html/layout/text_flow.h"
#include "html/layout/text_positions.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

html::length_value pixels(int8_t byte) {
  html::length_value l;
  l.units[0] = html::length_value::px;
  l.numbers[0] = byte == -128 ? int64_t(1000000000) * 1000 : int64_t(byte) * 1000;
  return l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tool::handle<d2d::application> app = d2d::create_application();
  if (!app || size < 8) return 0;
  tool::handle<html::style> style(new html::style());
  style->display = html::display_block;
  style->white_space = data[0] & 3;
  style->word_wrap = ((data[0] >> 2) & 3) % 3;
  style->word_break = ((data[0] >> 4) & 3) % 3;
  if (data[0] & 0x40) style->direction = 1;
  style->text_align = (data[0] & 0x80) ? 4 : data[5] % 7;
  style->text_indent = pixels(int8_t(data[1]));
  if (data[2]) style->line_height = pixels(int8_t(data[2] & 0x7F));
  if (data[3]) style->letter_spacing = pixels(int8_t(data[3]));
  if (data[4]) style->tab_size = data[4] & 31;
  int32_t width = int32_t(data[6] | data[7] << 8);

  tool::array<char16_t> text;
  for (size_t i = 8; i + 1 < size; i += 2) text.push(char16_t(data[i] | data[i + 1] << 8));
  tool::handle<html::element> block(new html::element(uint32_t(html::tag::t_p)));
  block->set_used_style(style.ptr());
  tool::handle<html::node> node(new html::text(text.as_slice()));
  block->append(node.ptr(), nullptr);
  html::node* nodes[] = {node.ptr()};

  html::tflow::run_records reader;
  reader.defaults.white_space = style->white_space;
  reader.defaults.font = app->create_font(u"DejaVu Sans", 16, 400, false, true);
  tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow());
  block->ldata = flow.ptr();
  if (!d2d::analyze_text(*app, reader, block.ptr(), *flow, tool::slice<html::node*>(nodes, 1)))
    return 0;
  flow->apply_letter_spacing(nullptr, block.ptr());
  int32_t min_width = 0, max_width = 0;
  flow->intrinsic_widths(nullptr, block.ptr(), min_width, max_width);
  check(min_width <= max_width);
  flow->width = flow->client_width = width;
  flow->layout_lines(nullptr, block.ptr());

  int32_t at = 0;
  for (const html::tflow::line& l : flow->lines) {
    check(l.text_start == at && l.text_end > l.text_start);
    at = l.text_end;
  }
  check(size_t(at) == flow->text.size());
  for (size_t k = 0; k < flow->runs.size(); ++k) {
    const html::tflow::glyph_run& r = flow->runs[k];
    check(r.first_glyph >= 0 && r.glyph_count >= 0);
    check(size_t(r.first_glyph) + size_t(r.glyph_count) <= flow->line_advances.size());
    check(size_t(r.line) < flow->lines.size());
  }

  // Positions: a text position of the paragraph's node within its text, or the block's own.
  const int32_t length = int32_t(flow->text.size());
  const int32_t node_length = int32_t(node->chars().length);
  auto in_paragraph = [&](const html::bookmark& b) {
    if (!b.node) return true;
    if (b.node.ptr() == block.ptr()) return true;
    return b.node.ptr() == node.ptr() && b.pos >= 0 && b.pos <= node_length;
  };
  int32_t height = flow->lines.is_empty() ? 0 : flow->lines.last().y + flow->lines.last().height;
  for (int gy = 0; gy < 12; ++gy)
    for (int gx = 0; gx < 12; ++gx) {
      gool::geom::point_t<int> pt{-20 + int((int64_t(width) + 40) * gx / 11), -20 + (height + 40) * gy / 11};
      html::node* hit = html::tflow::node_at(*flow, nullptr, pt, false);
      check(!hit || hit == node.ptr());
      check(in_paragraph(html::tflow::position_at(*flow, nullptr, block.ptr(), pt)));
    }
  // At most 400 positions, spread over the text.
  const int32_t step = length / 400 + 1;
  for (int32_t i = 0; i <= length; i += step) {
    html::bookmark at = html::tflow::bookmark_at(*flow, i);
    check(in_paragraph(at));
    html::caret_metrics c;
    if (html::tflow::caret_metrics_of(*flow, nullptr, block.ptr(), at, c)) check(c.line < flow->lines.size());
    for (int command = 0; command <= 11; ++command) {
      html::bookmark b = at;
      html::text_buffer out;
      html::tflow::move(*flow, nullptr, block.ptr(), b, command, &out);
      check(in_paragraph(b));
      check(out.size() <= 2);
    }
  }
  return 0;
}
