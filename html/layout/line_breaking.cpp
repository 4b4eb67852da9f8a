// Line breaking of a text flow: measuring breakable units, TAB widths, letter spacing, choosing
// where each line ends beside the floats, stacking the lines, and the intrinsic widths.
// Every line makes progress: the forced attempt takes at least one unit, out-of-flow elements
// belong to the line they were met on, and the driver steps one cluster when nothing moved.
#include <algorithm>
#include <cmath>

#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/element_geometry.h"
#include "html/dom/tags.h"
#include "html/layout/float_to_int.h"
#include "html/layout/floats_ctx.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/text_flow.h"
#include "html/view/view.h"

namespace html::tflow {

namespace {

using layout_px::clamp_to_int;

enum : int32_t { ws_normal = 0, ws_nowrap = 1, ws_pre = 2, ws_pre_wrap = 3 };
enum : int32_t { word_wrap_break_word = 1, word_break_break_all = 2 };

// The block's words that steer line breaking.
struct breaking_words {
  int32_t white_space = ws_normal;
  bool wrap = true;         // normal, pre-wrap
  bool trim = true;         // normal, nowrap
  bool break_words = false; // break-word or break-all
  bool break_all = false;
  bool rtl = false;
};

const html::style& style_of(html::view* v, html::element* e) {
  html::style* s = e ? e->style(v, nullptr, 1) : nullptr;
  return s ? *s : *html::style::shared_empty();
}

breaking_words words_of(const html::style& s) {
  breaking_words w;
  w.white_space = enum_value(s.white_space);
  if (w.white_space < ws_normal || w.white_space > ws_pre_wrap) w.white_space = ws_normal;
  w.wrap = w.white_space == ws_normal || w.white_space == ws_pre_wrap;
  w.trim = w.white_space == ws_normal || w.white_space == ws_nowrap;
  w.break_all = enum_value(s.word_break) == word_break_break_all;
  w.break_words = enum_value(s.word_wrap) == word_wrap_break_word || w.break_all;
  w.rtl = enum_value(s.direction) == 1;
  return w;
}

// A length in pixels as a float (height-relative, no reference length), within the layout
// clamp; NaN reads as 0.
float length_px(html::view* v, html::element* e, const length_value& l) {
  html::pixels p(v, e, l, 0, 0);
  float px = p.height_pixels();
  if (std::isnan(px)) return 0;
  float limit = float(layout_px::max_length);
  return std::clamp(px, -limit, limit);
}

int32_t span_width(int32_t left, int32_t right) {
  return right < left ? 0 : clamp_to_int(int64_t(right) - left + 1);
}

// The span a line at y may take: beside the floats of the block's float root, else the block's
// content span at its laid-out width.
html::float_span free_span(const text_flow& flow, html::view* v, html::element* block, int32_t y) {
  html::element* root = v ? v->float_root_for(block) : nullptr;
  if (v && html::floats_ctx::of(root, false)) return v->free_span_at(y, block);
  int64_t left = int64_t(flow.inner_border[0]) + flow.inner_padding[0];
  return {clamp_to_int(left), clamp_to_int(left + flow.client_width - 1)};
}

}  // namespace

bool is_atomic_inline(html::view* v, html::element* e) {
  const html::style& s = style_of(v, e);
  // As the gathering has it: an absolutely positioned or fixed inline element is a placeholder.
  return !(enum_value(s.display) == display_inline && enum_value(s.float_value()) == float_none) ||
         enum_value(s.position) >= position_absolute;
}

html::element* text_flow::inline_element_at(html::view* v, const cursor& c) const {
  const text_span& s = spans.at(c.span);
  if (c.position != s.end() - 1 && c.position != s.end()) return nullptr;
  html::node* n = s.node.ptr();
  if (!n || !n->is_element()) return nullptr;
  auto* e = static_cast<html::element*>(n);
  return is_atomic_inline(v, e) ? e : nullptr;
}

int64_t text_flow::column_at(int32_t line_start, int32_t position, int32_t tab_size) {
  if (tabs_.line_start != line_start || position < tabs_.position) tabs_ = {line_start, line_start, 0};
  for (; tabs_.position < position; ++tabs_.position) {
    if (char_at(tabs_.position) == u'\t')
      tabs_.column += tab_size - tabs_.column % tab_size;
    else
      tabs_.column += 1;
  }
  return tabs_.column;
}

float text_flow::tab_advance(html::view* v, html::element* block, const cursor& line_start,
                             const cursor& at, const cursor& next) {
  if (glyph_index(at) == glyph_index(next)) return 0;
  const html::style& s = style_of(v, block);
  int32_t h = is_set(s.tab_size) ? s.tab_size : 8;
  float d = v ? v->zero_advance(block) : 0;
  if (!std::isfinite(d)) d = 0;
  if (h <= 0) h = 8;
  float sum = 0;
  for (int32_t p = at.position; p < next.position; ++p) {
    if (char_at(p) != u'\t') continue;
    int64_t column = column_at(line_start.position, p, h);
    float f = float(h - column % h);
    cursor tab = at;
    seek(tab, p);
    int32_t g = glyph_index(tab);
    if (size_t(g) < line_advances.size()) line_advances[size_t(g)] = f * d;
    sum += f * d;
  }
  return sum;
}

bool text_flow::measure_unit(html::view* v, html::element* block, const cursor& line_start,
                             const cursor& at, float max_unit, unit& out) {
  out = unit{};
  out.next = at;
  int32_t length = int32_t(text.size());
  if (at.position >= length) return false;

  if (html::element* e = inline_element_at(v, at)) {
    out.element = e;
    if (!e->is_out_of_flow(v)) {
      // Laid out in the block's current size; the unit is its margin box.
      gool::geom::point_t<int> size{client_width, client_height};
      e->horizontal_metrics(v, size);
      e->vertical_metrics(v, size);
      e->set_width(v, e->used_width_in(v, client_width));
      e->set_height(v, e->used_height_in(v, box_height_base));
      gool::geom::rect_t<int> box = e->margin_box(v, 0);
      out.width = float(span_width(box.left, box.right));
      out.forced_break = e->tag_id() == tag::t_br;
    }
    next_cluster(out.next);
    return true;
  }

  cursor c = at;
  for (int i = 0;; ++i) {
    cursor next = c;
    next_cluster(next);
    if (is_space_at(c.position)) {
      out.space_width +=
          char_at(c.position) == u'\t' ? tab_advance(v, block, line_start, c, next) : width_between(c, next);
    } else {
      float w = width_between(c, next);
      if (i > 0 && max_unit <= w + out.width) {
        out.next = c;  // the unit ends before this cluster
        break;
      }
      out.width += out.space_width + w;
      out.space_width = 0;
    }
    out.next = next;
    if (next.position >= length) break;
    int after = breaks::after(break_at(next.position - 1));
    if (after != breaks::may_not_break) {
      out.forced_break = after == breaks::must_break;
      break;
    }
    if (inline_element_at(v, next)) break;
    c = next;
  }
  return true;
}

void text_flow::apply_letter_spacing(html::view* v, html::element* block) {
  if (text.is_empty() || spans.is_empty()) return;
  html::style* block_style = block ? block->style(v, nullptr, 1) : nullptr;
  auto style_at = [&](const cursor& c) {
    html::style* s = spans.at(c.span).style.ptr();
    return s ? s : block_style;
  };
  int32_t length = int32_t(text.size());
  cursor c;
  seek(c, 0);
  const html::style* previous = nullptr;
  float spacing = 0;
  while (c.position < length) {
    cursor next = c;
    next_cluster(next);
    if (next.position <= c.position || next.position >= length) break;  // none after the last
    html::style* s = style_at(c);
    if (s && !inline_element_at(v, c)) {
      if (s != previous) {
        html::element* e = spans.at(c.span).element();
        spacing = length_px(v, e ? e : block, s->letter_spacing);
        previous = s;
      }
      html::style* following = style_at(next);
      if (spacing != 0 && following && (following == s || following->letter_spacing.is_set())) {
        int32_t g = glyph_index(next) - 1;
        if (g >= 0 && size_t(g) < advances.size()) advances[size_t(g)] += spacing;
      }
    }
    c = next;
  }
}

bool text_flow::find_line_end(html::view* v, html::element* block, bool wrap, int32_t y,
                              const cursor& start, bool force, line_end& out) {
  out.end = start;
  out.floats.clear();
  out.flex_boxes.clear();
  out.pending_width = out.line_width = 0;
  int32_t length = int32_t(text.size());
  if (start.position >= length) return false;

  const html::style& s = style_of(v, block);
  breaking_words words = words_of(s);
  html::float_span free = free_span(*this, v, block, y);
  if (start.position == 0 && s.text_indent.is_set()) {
    int32_t indent = layout_px::zero_if_unset(layout_px::width(v, block, s.text_indent, 0, 0));
    if (words.rtl)
      free.right = clamp_to_int(int64_t(free.right) - indent);
    else
      free.left = clamp_to_int(int64_t(free.left) + indent);
  }
  float available = float(span_width(free.left, free.right));
  float max_unit = 10000;
  if (words.break_all)
    max_unit = 1;
  else if (words.break_words)
    max_unit = available;

  int count = 0;
  float sum = 0, last_space = 0;
  cursor at = start;
  unit u;
  while (at.position < length && measure_unit(v, block, start, at, max_unit, u)) {
    out.pending_width = u.width;
    if (html::element* e = u.element) {
      if (e->is_positioned(v)) html::register_positioned(v, e);
      if (e->is_out_of_flow(v)) {
        // Takes no room and ends nothing, but belongs to this line.
        at = out.end = u.next;
        continue;
      }
      int side = e->float_side(v);
      if (v && (side == float_left || side == float_right)) {
        bool fits = count == 0 || !(u.width + sum > float(free.width()));
        if (fits && out.floats.empty()) {
          free = side == float_left ? v->place_float_left(e, y, block) : v->place_float_right(e, y, block);
          ++count;
        } else {
          out.floats.push_back({e, side});
        }
        available = std::min(available, float(free.width()));
        at = out.end = u.next;
        continue;
      }
    }
    if (wrap && sum + u.width - available > 0) {
      if (count != 0 || !force) break;
      // The forced attempt: an empty line takes this unit alone.
      sum += u.width;
      ++count;
      out.end = u.next;
      break;
    }
    if (u.element && u.element->horizontal_flex_units(v) > 0)
      out.flex_boxes.push_back({u.element, spans.at(at.span).first_glyph});
    ++count;
    sum += u.width + u.space_width;
    last_space = u.space_width;
    at = out.end = u.next;
    if (u.forced_break) break;
  }
  out.left = free.left;
  out.right = free.right;
  out.line_width = sum - last_space;
  return count != 0;
}

int32_t text_flow::inline_box_height_base(html::view* v, html::element* block) const {
  const length_value& h = style_of(v, block).height;
  const bool follows_content = !h.is_definite() || (h.unit() == length_value::keyword &&
                                                    (h.number() == length_value::kw_min_content ||
                                                     h.number() == length_value::kw_max_content));
  return follows_content ? 0 : layout_px::zero_if_unset(height);
}

int64_t text_flow::break_lines(html::view* v, html::element* block, cursor at, int64_t y, int32_t end) {
  breaking_words words = words_of(style_of(v, block));
  line_end line;
  while (at.position < end) {
    int32_t top = clamp_to_int(y);
    if (!find_line_end(v, block, words.wrap, top, at, false, line)) {
      // Nothing fits at this height: move below the floats to where the first unit fits.
      html::element* root = v ? v->float_root_for(block) : nullptr;
      if (html::floats_ctx* ctx = html::floats_ctx::of(root, false)) {
        gool::geom::point_t<int> offset = html::floats_ctx::offset_in(block, root);
        int32_t band = clamp_to_int(int64_t(top) + offset.y);
        int32_t need = layout_px::saturate_to_int(double(line.pending_width) + 0.5);
        y = int64_t(ctx->find_y(v, {band, band}, need, block)) - offset.y;
        top = clamp_to_int(y);
      }
      find_line_end(v, block, words.wrap, top, at, true, line);
    }
    int32_t height = 0;
    build_line(v, block, words.trim, top, line.left, line.right, line.line_width, line.flex_boxes, at,
               line.end, height);
    for (const deferred_float& f : line.floats) {
      if (!v) break;
      int32_t below = clamp_to_int(int64_t(top) + height);
      if (f.side == float_left)
        v->place_float_left(f.box, below, block);
      else
        v->place_float_right(f.box, below, block);
    }
    cursor next = line.end;
    if (next.position <= at.position) {
      // Nothing was consumed: step one cluster so that the layout always ends.
      next = at;
      next_cluster(next);
    }
    at = next;
    y += height;
  }
  return y;
}

int32_t text_flow::layout_lines(html::view* v, html::element* block) {
  byte_scope guard(layout_busy);
  runs.clear();
  lines.clear();
  line_advances = tool::array<float>(advances.head(), advances.size());  // a copy of its own
  tabs_ = {};
  box_height_base = inline_box_height_base(v, block);
  boxes_follow_height = false;
  int32_t length = int32_t(text.size());
  if (length == 0) return 0;

  cursor at;
  seek(at, 0);
  int64_t y = break_lines(v, block, at, int64_t(inner_border[1]) + inner_padding[1], length);
  return clamp_to_int(y + inner_border[3] + inner_padding[3]);
}

// Where words break anywhere the narrowest a paragraph goes is a fixed sliver, not its widest word.
constexpr int32_t broken_word_min_width = 10;

void text_flow::intrinsic_widths(html::view* v, html::element* block, int32_t& min_width,
                                 int32_t& max_width) {
  hard_lines.clear();
  min_width = max_width = 0;
  if (spans.is_empty()) return;
  measure_hard_lines(v, block, 0, int32_t(text.size()), hard_lines);
  widths_of_hard_lines(v, block, min_width, max_width);
}

void text_flow::measure_hard_lines(html::view* v, html::element* block, int32_t from, int32_t to,
                                   std::vector<hard_line_width>& out) {
  if (spans.is_empty()) return;
  breaking_words words = words_of(style_of(v, block));
  bool keeps_lines = words.white_space == ws_nowrap || words.white_space == ws_pre;
  int32_t length = int32_t(text.size());
  to = std::min(to, length);
  double line_sum = 0, widest = 0, trailing = 0, need = 0;
  cursor at, line_start;
  seek(at, from);
  line_start = at;
  unit u;
  bool open = false;  // a line has begun and not yet been written
  while (at.position < to && measure_unit(v, block, line_start, at, 10000, u)) {
    open = true;
    need = std::max(need, line_sum + u.width);
    line_sum += double(u.space_width) + u.width;
    trailing = u.space_width;
    widest = std::max(widest, double(u.width));
    if (u.forced_break) {
      out.push_back({line_start.position, keeps_lines ? line_sum : line_sum - u.space_width, widest, need});
      line_sum = trailing = widest = need = 0;
      open = false;
      line_start = u.next;
    }
    if (u.next.position <= at.position) next_cluster(u.next);
    at = u.next;
  }
  if (open) out.push_back({line_start.position, keeps_lines ? line_sum : line_sum - trailing, widest, need});
}

void text_flow::widths_of_hard_lines(html::view* v, html::element* block, int32_t& min_width,
                                     int32_t& max_width) const {
  breaking_words words = words_of(style_of(v, block));
  bool keeps_lines = words.white_space == ws_nowrap || words.white_space == ws_pre;
  double longest = 1, widest = 1;
  for (const hard_line_width& h : hard_lines) {
    longest = std::max(longest, h.longest);
    widest = std::max(widest, h.widest);
  }
  // No line is narrower than its widest word, whatever huge spacings did to the running sums.
  if (!keeps_lines) longest = std::max(longest, widest);
  max_width = layout_px::ceil_to_int(longest);
  if (keeps_lines)
    min_width = max_width;
  else if (words.break_words)
    min_width = std::min(broken_word_min_width, max_width);  // never above the widest line
  else
    min_width = layout_px::ceil_to_int(widest);
}

}  // namespace html::tflow
