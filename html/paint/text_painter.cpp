// The text painter: runs in visual order (last to first in right-to-left blocks), each in the
// colour its style chooses after its text shadows, over the background of its nearest inline
// element, split into parts by a selection or an input-method composition, with its decoration
// lines; atomic inline elements painted through their own paint; and the ellipses that end
// overflowing text.
#include "html/paint/text_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gool/application.h"
#include "gool/font.h"
#include "gool/graphics.h"
#include "gool/process_services.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/layout/layout_factory.h"
#include "html/layout/positioned_boxes.h"
#include "html/layout/text_positions.h"
#include "html/paint/list_markers.h"
#include "html/paint/text_decorations.h"
#include "html/view/view.h"

namespace html {

namespace {

using rect = gool::geom::rect_t<int>;
using point = gool::geom::point_t<int>;

constexpr int32_t no_limit = int32_t(0x80000000u);

int32_t sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
// Truncated towards zero, saturated; not-a-number reads 0.
int32_t trunc_px(double v) {
  if (std::isnan(v)) return 0;
  return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}
int32_t round_px(double v) { return trunc_px(std::floor(v + 0.5)); }

bool is_colour(const gool::color_v& c) { return c.is_set() && c.word() != gool::color_v::inherit; }

// Characters that end a line where white space is preserved; fonts draw them as boxes.
bool is_line_break(char16_t c) {
  return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// display set and neither none nor inline, visibility not none.
bool forms_own_block(html::view* v, html::element* e) {
  const html::style* s = e->used_style(v, nullptr, 1);
  if (!s || !is_set(s->display) || s->display == display_none || s->display == display_inline) return false;
  return enum_value(s->visibility) != visibility_none;
}

// The run with its style words: the backend draws the text shadows they list before the run.
bool draw_through(html::view* v, gool::graphics* g, tflow::text_flow& flow, const tflow::glyph_run& r,
                  gool::geom::point_t<float> at, uint32_t pixel, const gool::element_style* words) {
  if (v) return v->draw_glyph_run(g, &flow, r, at, pixel, words);
  gool::application* app = g->application();
  if (!app) app = gool::process_application();
  return app && app->draw_glyph_run(nullptr, g, &flow, r, at, pixel, words);
}

}  // namespace

text_painter::text_painter(html::view* v, html::element* block, text_block::layout_data& flow, gool::graphics* g,
                           point origin, const text_selection_colors* colors)
    : view_(v), block_(block), flow_(flow), g_(g), origin_(origin), colors_(colors) {
  block_style_ = block ? block->used_style(v, nullptr, 1) : nullptr;
  rtl_ = block_style_ && enum_value(block_style_->direction) == 1;
  if (flow.color_override != gool::color_v::none && flow.color_override != gool::color_v::inherit) {
    override_.assign(flow.color_override);
    text_color_ = override_;
    text_pixel_ = override_.to_pixel(block);
  }
  if (!block || !block_style_) return;
  const rect box = block->content_box(v, 0);
  content_width_ = sat(std::max<int64_t>(0, int64_t(box.right) - box.left + 1));
  content_height_ = sat(std::max<int64_t>(0, int64_t(box.bottom) - box.top + 1));
  const html::style& s = *block_style_;
  if (is_overflown_x(v, block)) {
    overflow_code_ = enum_value(s.text_overflow);
    if (rtl_ && block->scroll_position().x == 0 && enum_value(s.overflow_x) > 0) {
      const int32_t laid_out = flow.extent_width != html::layout_data::not_set ? flow.extent_width : flow.width;
      offset_x_ = sat(int64_t(content_width_) - laid_out);
    }
  } else if (is_overflown_y(v, block)) {
    overflow_code_ = enum_value(s.text_overflow);
    int32_t fit = 0;
    for (const tflow::line& l : flow.lines) {
      if (int64_t(l.y) + l.height - 1 >= content_height_) break;
      ++fit;
    }
    visible_lines_ = fit;
  }
}

void text_painter::paint() {
  if (!g_) return;
  if (!colors_ && overflow_code_ != 0) {
    if (overflow_code_ == 2 && path_ellipsis()) return;
    run_list runs;
    if (rtl_ || visible_lines_ == no_limit) {
      for (size_t i = 0; i < flow_.runs.size(); ++i) runs.push(flow_.runs[i]);
      if (rtl_)
        start_ellipsis(runs);
      else
        end_ellipsis(runs, float(content_width_), false);
      return;
    }
    // The last line that fits ends with the ellipsis: the lines above it are painted whole, and
    // the text below it is cut off even when that line is short.
    bool dropped = false;
    for (size_t i = 0; i < flow_.runs.size(); ++i) {
      const tflow::glyph_run& r = flow_.runs[i];
      if (r.line >= visible_lines_)
        dropped = true;
      else if (r.line == visible_lines_ - 1)
        runs.push(r);
      else
        paint_run(r);
    }
    end_ellipsis(runs, float(content_width_), dropped);
    return;
  }
  size_t first = 0, last = 0;
  runs_in_clip(first, last);
  for (size_t k = first; k < last; ++k) {
    const size_t i = rtl_ ? last - 1 - (k - first) : k;
    // A copy, and the index checked again: painting an inline element may lay the block out anew.
    if (i < flow_.runs.size()) paint_run(flow_.runs[i]);
  }
}

void text_painter::runs_in_clip(size_t& first, size_t& last) const {
  first = 0;
  last = flow_.runs.size();
  if (flow_.lines.is_empty() || last == 0) return;
  // Glyphs stay near their line's band unless a shadow or an inline element's own painting
  // reaches further; a font's size bounds how far its glyphs stick out of a short line.
  int64_t reach = 0;
  for (const tflow::text_span& s : flow_.spans) {
    if (s.length == 1 && flow_.text.at(s.start) == 0) return;
    if (s.style && s.style->text_shadow) return;
    if (s.font) reach = std::max<int64_t>(reach, int64_t(std::ceil(double(s.font->size))) * 2);
  }
  int64_t tallest = 0, previous_y = INT64_MIN;
  for (const tflow::line& l : flow_.lines) {
    if (l.y < previous_y || l.height < 0) return;  // not stacked downwards: no bisection
    previous_y = l.y;
    tallest = std::max<int64_t>(tallest, l.height);
  }
  reach += tallest;
  const gool::geom::rect_t<int> clip = g_->clip_box();
  const int64_t top = int64_t(clip.top) - origin_.y - reach, bottom = int64_t(clip.bottom) - origin_.y + reach;
  // Lines are stacked downwards and the runs follow their lines.
  auto below_top = std::partition_point(flow_.lines.begin(), flow_.lines.end(),
                                        [&](const tflow::line& l) { return int64_t(l.y) + l.height < top; });
  auto past_bottom = std::partition_point(below_top, flow_.lines.end(),
                                          [&](const tflow::line& l) { return int64_t(l.y) <= bottom; });
  const int32_t first_line = int32_t(below_top - flow_.lines.begin());
  const int32_t end_line = int32_t(past_bottom - flow_.lines.begin());
  auto runs_begin = flow_.runs.begin(), runs_end = flow_.runs.end();
  auto a = std::partition_point(runs_begin, runs_end, [&](const tflow::glyph_run& r) { return r.line < first_line; });
  auto b = std::partition_point(a, runs_end, [&](const tflow::glyph_run& r) { return r.line < end_line; });
  first = size_t(a - runs_begin);
  last = size_t(b - runs_begin);
}

// ---- One run

const tflow::line& text_painter::line_of(const tflow::glyph_run& r) const {
  static const tflow::line empty{};
  return r.line >= 0 && size_t(r.line) < flow_.lines.size() ? flow_.lines[size_t(r.line)] : empty;
}

void text_painter::paint_run(tflow::glyph_run r) {
  if (r.glyph_count <= 0) return;
  const tflow::line& l = line_of(r);
  const float x = float(origin_.x) + r.x + float(offset_x_);
  if (html::element* box = r.inline_element(view_)) {
    // Positioned elements are painted with the positioned children, floats by their context.
    if (!box->is_positioned(view_) && box->float_side(view_) == 0) {
      paint_inline_element(r, box, x, l);
      return;
    }
  }
  if (!r.node) return;
  if (flow_.text.at(tflow::cluster_char(flow_, r.first_glyph, false)) == 0) return;
  // The line break that ends a line of preserved white space is not drawn.
  while (r.glyph_count > 0 &&
         is_line_break(flow_.text.at(tflow::cluster_char(flow_, r.first_glyph + r.glyph_count - 1, false))))
    --r.glyph_count;
  if (r.glyph_count <= 0) return;
  html::element* owner = r.element();
  const html::style* s = r.style ? r.style.ptr() : (owner ? owner->used_style(view_, nullptr, 1) : nullptr);
  if (!s || !owner) return;
  if (!owner->is_visible_chain(view_, block_)) return;
  if (s != run_style_.ptr()) {
    take_style(s, r);
  } else if (owner != background_owner_) {
    // Shared styles: the same style under another inline element may stand on another background
    // and resolve its colours against another element.
    background_ = nearest_background(*s, r);
    background_owner_ = owner;
    run_words_.reset(view_, s, owner);
  }
  run_rtl_ = r.is_rtl();
  const gool::font* f = font_of(r, s);
  baseline_y_ = float(int64_t(origin_.y) + l.y + baseline_offset(r, l, f));
  line_top_ = sat(int64_t(origin_.y) + l.y);
  line_height_ = l.height;
  if (colors_) {
    const text_selection_colors& c = *colors_;
    const int64_t run_end = int64_t(r.first_glyph) + r.glyph_count;
    if (c.selected_start < c.selected_end && c.selected_start < run_end && c.selected_end >= r.first_glyph) {
      if (is_colour(background_)) background_box(r, x, f);
      selected_run(r, x);
      return;
    }
    if (c.composition_start < c.composition_end && c.composition_start < run_end &&
        c.composition_end > r.first_glyph) {
      composed_run(r, x);
      return;
    }
  }
  if (!filter_passes()) return;
  if (is_colour(background_)) background_box(r, x, f);
  plain_part(r, r.first_glyph, r.glyph_count, x, text_pixel_);
}

void text_painter::paint_inline_element(const tflow::glyph_run& r, html::element* box, float x,
                                        const tflow::line& l) {
  bool& collect = view_ ? view_->collect_first_visible : no_collect_;
  const bool collecting = collect;
  collect = false;
  const point at = box->position();
  const point p{sat(int64_t(origin_.x) + at.x), sat(int64_t(origin_.y) + at.y)};
  const int64_t end = int64_t(r.first_glyph) + r.glyph_count;
  if (colors_ && colors_->selected_start <= r.first_glyph && end <= colors_->selected_end) {
    const float w = advance_sum(r.first_glyph, r.glyph_count);
    const float left = r.is_rtl() ? x - w : x;
    const int32_t top = sat(int64_t(origin_.y) + l.y);
    g_->fill_rect(gool::direct_pixel(colors_->background),
                  {round_px(left), top, round_px(left + w) - 1, sat(int64_t(top) + l.height - 1)});
    box->paint(view_, g_, p, true);
    const rect b = box->border_box(view_, 1);
    g_->fill_rect(gool::direct_pixel(colors_->overlay),
                  {sat(int64_t(b.left) + origin_.x), sat(int64_t(b.top) + origin_.y),
                   sat(int64_t(b.right) + origin_.x), sat(int64_t(b.bottom) + origin_.y)});
  } else {
    box->paint(view_, g_, p, true);
  }
  collect = collecting;
}

void text_painter::take_style(const html::style* s, const tflow::glyph_run& r) {
  run_style_ = const_cast<html::style*>(s);
  const gool::color_v& own = s->color;
  if (!text_color_.is_set())
    text_color_ = own;
  else if (text_color_.word() == own.word())
    ;  // the same colour stays
  else if (s == block_style_.ptr() && is_colour(override_))
    text_color_ = override_;
  else
    text_color_ = own;
  text_pixel_ = is_colour(text_color_) ? text_color_.to_pixel(block_) : 0xFF000000u;
  background_ = nearest_background(*s, r);
  background_owner_ = r.element();
  run_words_.reset(view_, s, r.element());
}

gool::color_v text_painter::nearest_background(const html::style& s, const tflow::glyph_run& r) const {
  // The block's own background is painted by its background layer: its text does not paint it
  // again (a translucent colour would darken behind each run).
  if (&s != block_style_.ptr() && is_colour(s.background_color)) return s.background_color;
  for (html::element* e = r.element(); e && e != block_; e = e->parent()) {
    if (forms_own_block(view_, e)) break;
    const html::style* es = e->used_style(view_, nullptr, 1);
    if (es && es != block_style_.ptr() && is_colour(es->background_color)) return es->background_color;
  }
  return gool::color_v();
}

int32_t text_painter::baseline_offset(const tflow::glyph_run& r, const tflow::line& l, const gool::font* f) const {
  const int64_t a = f ? f->ascent : 0, d = f ? f->descent : 0;
  switch (r.valign) {
    case 1:
    case 7: return sat(a);
    case 2: return sat(a + (int64_t(l.height) - d - a) / 2);
    case 3:
    case 8: return sat(int64_t(l.height) - d);
    default: {
      int64_t at = l.baseline;
      html::element* e = r.element();
      if (e && e != block_) at += e->baseline_shift_to(view_, block_);
      return sat(at);
    }
  }
}

const gool::font* text_painter::font_of(const tflow::glyph_run& r, const html::style* s) const {
  if (r.font) return r.font.ptr();
  if (!view_ || !s) return nullptr;
  fallback_font_ = view_->get_font(const_cast<html::style*>(s));
  return fallback_font_.ptr();
}

float text_painter::advance_sum(int32_t first, int32_t count) const {
  const int64_t n = int64_t(flow_.line_advances.size());
  const int64_t a = std::clamp<int64_t>(first, 0, n), b = std::clamp<int64_t>(int64_t(first) + count, a, n);
  float sum = 0;
  for (int64_t i = a; i < b; ++i) sum += flow_.line_advances[size_t(i)];
  return sum;
}

bool text_painter::filter_passes() const {
  if (!view_) return true;
  const int32_t f = view_->text_paint_filter;
  return f == 0 || f == -1 || f == 255;
}

void text_painter::background_box(const tflow::glyph_run& r, float x, const gool::font* f) {
  const float w = advance_sum(r.first_glyph, r.glyph_count);
  const float from = r.is_rtl() ? x - w : x, to = r.is_rtl() ? x : x + w;
  const int64_t a = f ? f->ascent : 0, d = f ? f->descent : 0;
  const int64_t base = int64_t(baseline_y_);
  const rect box{round_px(from), sat(base - a), round_px(to) - 1, sat(base + d - 1)};
  if (box.right < box.left || box.bottom < box.top) return;
  html::element* context = r.element() ? r.element() : block_;
  const uint32_t pixel = background_.to_pixel(context);
  if (view_)
    view_->draw_text_background(g_, &flow_, r, box, pixel);
  else
    g_->fill_rect(pixel, box);
}

// Glyphs placed as shaped go as one run; a run whose line placed them otherwise (justified gaps,
// TABs, stretched boxes) goes glyph by glyph at the placed advances.
void text_painter::draw_glyphs(const tflow::glyph_run& r, float x, uint32_t pixel) {
  const int64_t n = int64_t(flow_.line_advances.size());
  const int32_t first = int32_t(std::clamp<int64_t>(r.first_glyph, 0, n));
  const int32_t last = int32_t(std::clamp<int64_t>(int64_t(r.first_glyph) + r.glyph_count, first, n));
  bool as_shaped = true;
  for (int32_t i = first; i < last && as_shaped; ++i)
    as_shaped = flow_.line_advances[size_t(i)] == flow_.advances.at(i);
  if (as_shaped) {
    draw_through(view_, g_, flow_, r, {x, baseline_y_}, pixel, &run_words_);
    return;
  }
  float pen = 0;
  for (int32_t i = first; i < last; ++i) {
    tflow::glyph_run one = r;
    one.first_glyph = i;
    one.glyph_count = 1;
    draw_through(view_, g_, flow_, one, {r.is_rtl() ? x - pen : x + pen, baseline_y_}, pixel, &run_words_);
    pen += flow_.line_advances[size_t(i)];
  }
}

void text_painter::plain_part(const tflow::glyph_run& r, int32_t first, int32_t count, float x, uint32_t pixel) {
  if (count <= 0) return;
  tflow::glyph_run part = r;
  part.first_glyph = first;
  part.glyph_count = count;
  draw_glyphs(part, x, pixel);
  const gool::font* f = font_of(r, run_style_.ptr());
  if (!f || !run_style_) return;
  // The part's columns: [x, x + w - 1] left to right, [x - w + 1, x] right to left.
  const int32_t xi = round_px(x), w = round_px(advance_sum(first, count));
  const int32_t left = r.is_rtl() ? sat(int64_t(xi) - w + 1) : xi;
  const int32_t right = r.is_rtl() ? xi : sat(int64_t(xi) + w - 1);
  text_decorations::draw_run(view_, g_, run_style_.ptr(), r.element(), left, right, trunc_px(baseline_y_), f->ascent,
                             round_px(f->size), pixel);
}

// The parts [g0, a), [a, b), [b, g1) of a run cut at a and b, with the x of each part.
struct text_painter::parts {
  int32_t g0, a, b, g1;
  float x0, xa, xb, width_inside;
};

text_painter::parts text_painter::split(const tflow::glyph_run& r, float x, int32_t from, int32_t to) const {
  parts p;
  p.g0 = r.first_glyph;
  p.g1 = sat(int64_t(r.first_glyph) + r.glyph_count);
  p.a = std::clamp(from, p.g0, p.g1);
  p.b = std::clamp(to, p.a, p.g1);
  const float dir = r.is_rtl() ? -1.f : 1.f;
  p.x0 = x;
  p.xa = x + dir * advance_sum(p.g0, p.a - p.g0);
  p.width_inside = advance_sum(p.a, p.b - p.a);
  p.xb = p.xa + dir * p.width_inside;
  return p;
}

void text_painter::selected_run(const tflow::glyph_run& r, float x) {
  const text_selection_colors& c = *colors_;
  const parts p = split(r, x, c.selected_start, c.selected_end);
  const bool plain = filter_passes();
  if (plain) plain_part(r, p.g0, p.a - p.g0, p.x0, text_pixel_);
  if (p.width_inside != 0) {
    const float from = std::min(p.xa, p.xb), to = std::max(p.xa, p.xb);
    g_->fill_rect(gool::direct_pixel(c.background),
                  {round_px(from), line_top_, round_px(to) - 1, sat(int64_t(line_top_) + line_height_ - 1)});
    const uint32_t own = gool::direct_pixel(c.text);
    plain_part(r, p.a, p.b - p.a, p.xa, gool::pixel_alpha(own) != 0 ? own : text_pixel_);
  }
  if (plain) plain_part(r, p.b, p.g1 - p.b, p.xb, text_pixel_);
}

void text_painter::composed_run(const tflow::glyph_run& r, float x) {
  const text_selection_colors& c = *colors_;
  const parts p = split(r, x, c.composition_start, c.composition_end);
  plain_part(r, p.g0, p.a - p.g0, p.x0, text_pixel_);
  if (p.width_inside != 0) {
    plain_part(r, p.a, p.b - p.a, p.xa, text_pixel_);
    // Two rows: the line's bottom row and the one below it.
    const int32_t bottom = sat(int64_t(line_top_) + line_height_ - 1);
    const float w = p.width_inside;
    const int32_t left = r.is_rtl() ? trunc_px(p.xa - w + 0.5) : trunc_px(p.xa);
    const int32_t right = r.is_rtl() ? trunc_px(p.xa - 0.5) : trunc_px(p.xa + w - 0.5);
    g_->fill_rect(gool::direct_pixel(c.background), {left, bottom, right, sat(int64_t(bottom) + 1)});
  }
  plain_part(r, p.b, p.g1 - p.b, p.xb, text_pixel_);
}

// ---- Ellipses

float text_painter::reserve() const {
  if (!view_ || !block_style_) return 0;
  tool::handle<gool::font> f = view_->get_font(block_style_.ptr());
  return f ? 0.85f * f->size : 0;
}

void text_painter::end_ellipsis(run_list& runs, float width, bool always) {
  const float r = reserve();
  float d = width - r;
  size_t kept = runs.size();
  while (kept > 0) {
    float left = 0, right = 0;
    runs[kept - 1].width(flow_, left, right);
    if (d > right) {
      d -= right;
      break;
    }
    --kept;
  }
  for (size_t k = 0; k < kept; ++k) paint_run(runs[k]);
  if (kept < runs.size()) {
    cut_and_ellipsis(runs[kept], d, kept == 0);
  } else if (always && kept > 0) {
    // Everything kept: the ellipsis follows the last run, which is painted already.
    tflow::glyph_run last = runs[kept - 1];
    const float x = float(origin_.x) + last.cut_at(flow_, std::numeric_limits<float>::infinity(), false);
    draw_ellipsis(last, x + float(offset_x_), run_baseline(last));
  }
}

void text_painter::start_ellipsis(run_list& runs) {
  const float r = reserve();
  for (size_t i = runs.size(); i > 0; --i) {
    float left = 0, right = 0;
    runs[i - 1].width(flow_, left, right);
    left += float(offset_x_);
    right += float(offset_x_);
    if (r > left) {
      cut_and_ellipsis(runs[i - 1], right - r, i == runs.size());
      return;
    }
    paint_run(runs[i - 1]);
  }
}

void text_painter::cut_and_ellipsis(tflow::glyph_run c, float d, bool keep_first) {
  float left = 0, right = 0;
  c.width(flow_, left, right);
  const float whole = right - left;
  float x = float(origin_.x) + c.cut_at(flow_, d, keep_first);
  if (!c.is_rtl() && rtl_) {
    float kl = 0, kr = 0;
    c.width(flow_, kl, kr);
    c.x += whole - (kr - kl);
    x = float(origin_.x) + c.x - reserve();
  }
  // The ellipsis stands on the cut run's baseline, even when nothing of the run is left.
  const float baseline = run_baseline(c);
  paint_run(c);
  draw_ellipsis(c, x + float(offset_x_), baseline);
}

float text_painter::run_baseline(const tflow::glyph_run& r) const {
  const tflow::line& l = line_of(r);
  html::element* owner = r.element();
  const html::style* s = r.style ? r.style.ptr() : (owner ? owner->used_style(view_, nullptr, 1) : nullptr);
  return float(int64_t(origin_.y) + l.y + baseline_offset(r, l, font_of(r, s)));
}

void text_painter::draw_ellipsis(const tflow::glyph_run& c, float x, float baseline) {
  if (!view_ || !block_) return;
  static const char16_t ellipsis[] = {0x2026};
  tool::handle<html::element> m = create_marker(block_, block_->document(), tool::wchars(ellipsis, 1));
  if (!m) return;
  html::ensure_styled(m, view_);
  text_block::layout_data* d = text_block::text_flow(view_, m);
  if (d) {
    tool::handle<text_block::layout_data> keep(d);
    m->layout_width(view_, m->max_content_width(view_));
    m->layout_height(view_, m->max_content_height(view_));
    if (c.is_rtl()) x -= float(m->size().x);
    int64_t ascent = 0;
    if (!d->lines.is_empty()) ascent = int64_t(d->lines[0].y) + d->lines[0].baseline - d->line_origin.y;
    text_block::draw_inline_text(view_, g_, m, {round_px(x), sat(int64_t(baseline) - ascent)});
  }
  m->set_parent(nullptr);
}

bool text_painter::path_ellipsis() {
  if (!view_ || !block_style_) return false;
  tool::handle<gool::font> f = view_->get_font(block_style_.ptr());
  if (!f) return false;
  // Glyph 0 is the font's missing glyph: a character the font lacks is not searched for.
  uint16_t slash = f->glyph_index(u'/'), backslash = f->glyph_index(u'\\');
  if (!slash && !backslash) return false;
  if (!slash) slash = backslash;
  if (!backslash) backslash = slash;
  run_list runs;
  held_list<tool::slice<uint16_t>, 64> glyphs;
  const size_t total = flow_.glyph_indices.size();
  for (size_t i = 0; i < flow_.runs.size(); ++i) {
    const tflow::glyph_run& r = flow_.runs[i];
    runs.push(r);
    const size_t a = std::min(total, size_t(std::max(0, r.first_glyph)));
    const size_t b = std::min(total, a + size_t(std::max(0, r.glyph_count)));
    glyphs.push(tool::slice<uint16_t>(total ? flow_.glyph_indices.head() + a : nullptr, b - a));
  }
  const text_decorations::separator at =
      text_decorations::find_path_separator({glyphs.data(), glyphs.size()}, slash, backslash);
  if (at.run < 0) return false;
  run_list head, tail;
  for (int32_t k = 0; k < at.run; ++k) head.push(runs[size_t(k)]);
  tflow::glyph_run cut = runs[size_t(at.run)];
  cut.glyph_count = at.glyph;
  head.push(cut);
  cut = runs[size_t(at.run)];
  cut.first_glyph += at.glyph;
  cut.glyph_count -= at.glyph;
  tail.push(cut);
  for (size_t k = size_t(at.run) + 1; k < runs.size(); ++k) tail.push(runs[k]);
  float w = 0;
  for (size_t k = 0; k < tail.size(); ++k) w += advance_sum(tail[k].first_glyph, tail[k].glyph_count);
  const int32_t room = sat(int64_t(content_width_) - round_px(w));
  end_ellipsis(head, float(room), false);
  float pen = float(room);
  for (size_t k = 0; k < tail.size(); ++k) {
    tflow::glyph_run r = tail[k];
    const float rw = advance_sum(r.first_glyph, r.glyph_count);
    r.x = r.is_rtl() ? pen + rw : pen;
    pen += rw;
    paint_run(r);
  }
  return true;
}

}  // namespace html
