// html::text_painter: draws the laid-out text of one text block — its glyph runs in their colours,
// inline backgrounds, selection and composition highlights, decoration lines, atomic inline
// elements at their place in the line, and the end, start, last-line and path ellipses of
// text-overflow.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gool/geom.h"
#include "html/css/color_value.h"
#include "html/layout/run_style_words.h"
#include "html/layout/text_block.h"

namespace gool {
class graphics;
}

namespace html {

class text_painter {
 public:
  using point = gool::geom::point_t<int>;

  // A list held in place up to N entries before it allocates.
  template <typename T, size_t N>
  class held_list {
   public:
    void push(const T& v) {
      if (more_.empty() && count_ < N) {
        fixed_[count_++] = v;
        return;
      }
      if (more_.empty()) more_.assign(fixed_.begin(), fixed_.end());
      more_.push_back(v);
      ++count_;
    }
    size_t size() const { return count_; }
    T* data() { return more_.empty() ? fixed_.data() : more_.data(); }
    T& operator[](size_t i) { return data()[i]; }
    bool allocated() const { return !more_.empty(); }

   private:
    std::array<T, N> fixed_{};
    std::vector<T> more_;
    size_t count_ = 0;
  };
  using run_list = held_list<tflow::glyph_run, 64>;

  // The block's flow is painted at the origin (the flow's origin in graphics coordinates); with
  // selection colours, the selection and composition ranges they carry are highlighted.
  text_painter(html::view* v, html::element* block, text_block::layout_data& flow, gool::graphics* g, point origin,
               const text_selection_colors* colors);
  void paint();

 private:
  struct parts;
  const tflow::line& line_of(const tflow::glyph_run& r) const;
  // One glyph run: an atomic inline element, or text with its background, selection and
  // decorations.
  void paint_run(tflow::glyph_run r);
  // The runs [first, last) of the lines that can reach the clip box; all runs when a run may
  // draw outside its line's band (text shadows, inline elements).
  void runs_in_clip(size_t& first, size_t& last) const;
  void paint_inline_element(const tflow::glyph_run& r, html::element* box, float x, const tflow::line& l);
  // Chooses the text colour and background for a run style that differs from the current one.
  void take_style(const html::style* s, const tflow::glyph_run& r);
  // The nearest background colour: the run style's own, else that of the first inline ancestor up
  // to the block.
  gool::color_v nearest_background(const html::style& s, const tflow::glyph_run& r) const;
  // The run's baseline below its line's top, by its vertical-align code.
  int32_t baseline_offset(const tflow::glyph_run& r, const tflow::line& l, const gool::font* f) const;
  // The run's own font, else its style's through the view.
  const gool::font* font_of(const tflow::glyph_run& r, const html::style* s) const;
  // The width of glyphs [first, first + count) as placed on their line.
  float advance_sum(int32_t first, int32_t count) const;
  // Whether the view's text paint filter lets plain text through.
  bool filter_passes() const;
  // The run's background from the font's ascent to its descent.
  void background_box(const tflow::glyph_run& r, float x, const gool::font* f);
  void draw_glyphs(const tflow::glyph_run& r, float x, uint32_t pixel);
  // Glyphs [first, first + count) of the run at x in the pixel, then their decorations.
  void plain_part(const tflow::glyph_run& r, int32_t first, int32_t count, float x, uint32_t pixel);
  parts split(const tflow::glyph_run& r, float x, int32_t from, int32_t to) const;
  // A run split by the selection or the composition into before, inside and after parts.
  void selected_run(const tflow::glyph_run& r, float x);
  void composed_run(const tflow::glyph_run& r, float x);

  // ---- Ellipses
  float reserve() const;  // 0.85 of the block's em
  // Runs that end before width less the reserve are painted whole, the next one cut; with
  // `always`, the ellipsis follows the runs even when none is cut.
  void end_ellipsis(run_list& runs, float width, bool always);
  void start_ellipsis(run_list& runs);
  // False when no run holds a slash or a backslash.
  bool path_ellipsis();
  // Paints the run cut d from its start and the ellipsis character where it was cut.
  void cut_and_ellipsis(tflow::glyph_run c, float d, bool keep_first);
  void draw_ellipsis(const tflow::glyph_run& c, float x, float baseline);
  // The baseline of a run in graphics coordinates.
  float run_baseline(const tflow::glyph_run& r) const;

  html::view* view_;
  html::element* block_;
  text_block::layout_data& flow_;
  gool::graphics* g_;
  point origin_;
  const text_selection_colors* colors_;

  tool::handle<html::style> run_style_;
  tflow::run_style_words run_words_;  // the current run style's words, shadows included
  gool::color_v text_color_;
  gool::color_v override_;
  uint32_t text_pixel_ = 0xFF000000u;
  gool::color_v background_;
  html::element* background_owner_ = nullptr;  // the element whose runs the background was found for
  tool::handle<html::style> block_style_;
  bool rtl_ = false;
  bool run_rtl_ = false;
  int32_t overflow_code_ = 0;
  int32_t visible_lines_ = int32_t(0x80000000u);
  int32_t content_width_ = 0, content_height_ = 0;
  int32_t offset_x_ = 0;
  float baseline_y_ = 0;
  int32_t line_top_ = 0, line_height_ = 0;
  bool no_collect_ = false;  // stands in for the view's collect flag without a view
  mutable tool::handle<gool::font> fallback_font_;
};

}  // namespace html
