// The line builder: turns the range of one line into glyph runs in display order and a line
// record — spans ordered by bidi level, trailing white space kept out of the runs, the line
// aligned or justified in its free span, flexible inline boxes given their share of the room, the
// line's height from fonts, line-height and vertical-align, inline boxes placed on the finished
// line and out-of-flow elements given their static position.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "gool/font.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/flex_distributor.h"
#include "html/layout/layout_factory.h"
#include "html/layout/float_to_int.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/line_boxes.h"
#include "html/layout/text_flow.h"
#include "html/view/view.h"

namespace html::tflow {

namespace {

using layout_px::clamp_to_int;

const html::style& style_of(html::view* v, html::element* e) {
  html::style* s = e ? e->style(v, nullptr, 1) : nullptr;
  return s ? *s : *html::style::shared_empty();
}

html::layout_data* own_data(html::element* e) {
  html::layout_data* d = e ? e->ldata.ptr() : nullptr;
  return d && !d->is_shared_default() ? d : nullptr;
}

int32_t extent(int32_t low, int32_t high) { return high < low ? 0 : clamp_to_int(int64_t(high) - low + 1); }

// The font of a style as the view makes it; null without a view.
tool::handle<gool::font> font_of(html::view* v, html::style* s) {
  if (!v || !s) return {};
  return v->get_font(s);
}

// The span's style: its own when it has one, else its element's used style.
html::style* span_style(html::view* v, text_span& s, html::element* e) {
  // A marked span takes the style of its marks' rules ("::mark(name)") over its element's, once
  // per flow: the flow is rebuilt whenever marks change.
  if (s.marks && !s.mark_styled && e) {
    s.mark_styled = true;
    tool::handle<html::style> marked;
    if (e->pseudo_element_style(v, s.marks, marked) && marked) s.style = marked;
  }
  if (s.style) return s.style.ptr();
  return e ? e->style(v, nullptr, 1) : nullptr;
}

// The span's font: the cached one, else the view's font of its style, then cached.
gool::font* span_font(html::view* v, text_span& s, html::style* st) {
  if (!s.font) s.font = font_of(v, st);
  return s.font.ptr();
}

// The vertical-align code of an element's text; unset and 0 read as baseline.
int text_valign(const html::style& s) {
  int32_t va = enum_value(s.vertical_align);
  return va <= 0 ? valign_baseline : va;
}

// The margin box's offsets from the used-size origin: margin, outer border and outer padding.
int32_t outer_top(const html::layout_data& d) {
  return clamp_to_int(int64_t(d.margin[1]) + d.outer_border[1] + d.outer_padding[1]);
}
int32_t outer_bottom(const html::layout_data& d) {
  return clamp_to_int(int64_t(d.margin[3]) + d.outer_border[3] + d.outer_padding[3]);
}

// A length's "*" weight, 0 for other units.
int32_t weight(const length_value& l) { return layout_px::flex_weight(l); }

// An atomic inline box on the line being built.
struct placed_box {
  html::element* box;
};

}  // namespace

void text_flow::reorder_spans(int32_t first, int32_t count, int32_t* order) const {
  if (count <= 0) return;
  std::array<uint8_t, index_buffer::inline_capacity> local{};
  std::vector<uint8_t> spill;
  uint8_t* levels = local.data();
  if (count > index_buffer::inline_capacity) {
    spill.resize(size_t(count));
    levels = spill.data();
  }
  for (int32_t k = 0; k < count; ++k) levels[k] = uint8_t(spans.at(first + k).level());
  visual_order(levels, count, order);
  for (int32_t k = 0; k < count; ++k) order[k] += first;
}

int32_t text_flow::justify(html::view* v, html::element* block, int32_t left, int32_t right,
                           const cursor& from, const cursor& to) {
  int32_t g0 = glyph_index(from), g1 = glyph_index(to);
  if (g0 == g1) return g1;
  int64_t room = int64_t(right) - left + 1;
  if (room <= 0) return g1;
  // The gaps: clusters whose first character carries the white-space bit (no-break spaces too).
  int64_t gaps = 0;
  cursor c = from;
  while (c.position < to.position) {
    if (break_at(c.position) & breaks::white_space) ++gaps;
    cursor next = c;
    next_cluster(next);
    if (next.position <= c.position) break;
    c = next;
  }
  if (gaps == 0) return g1;
  double sum = 0;
  for (int32_t g = std::min(g0, g1); g < std::max(g0, g1); ++g) sum += advances.at(g);
  double extra = (double(room) - sum) / double(gaps);
  tool::handle<gool::font> f = font_of(v, block ? block->style(v, nullptr, 1) : nullptr);
  double em = f ? double(f->size) : 0;
  // A line that needs more than one em per gap stays as it is.
  if (!(extra > 0) || extra > em) return g1;
  for (c = from; c.position < to.position;) {
    if (break_at(c.position) & breaks::white_space) {
      int32_t g = glyph_index(c);
      if (size_t(g) < line_advances.size()) line_advances[size_t(g)] += float(extra);
    }
    cursor next = c;
    next_cluster(next);
    if (next.position <= c.position) break;
    c = next;
  }
  return g1;
}

float text_flow::distribute_flex(html::view* v, html::element* block, int32_t left, int32_t right,
                                 const std::vector<flex_box>& flex_boxes, float line_width) {
  (void)block;
  double free = double(right) - double(line_width) - double(left);
  html::flex_distributor springs(int(flex_boxes.size()) * 7);
  double before = 0;
  for (const flex_box& fb : flex_boxes) {
    html::element* e = fb.box;
    html::layout_data* d = own_data(e);
    if (!d) {
      for (int k = 0; k < 7; ++k) springs.add(0, html::flex_distributor::no_maximum, 0);
      continue;
    }
    tool::handle<html::style> held(e->style(v, nullptr, 1));
    const html::style& s = *held;
    constexpr int32_t open = html::flex_distributor::no_maximum;
    const bool content_box_right = s.effective_box_sizing(2) == 0;
    springs.add(d->margin[0], open, weight(s.margin[0]));
    springs.add(d->outer_border[0], open, weight(s.border_widths[0]));
    springs.add(d->outer_padding[0], open, s.effective_box_sizing(0) == 0 ? weight(s.padding[0]) : 0);
    // The width: a "*" width from its minimum up to its maximum; an automatic one as one "*" up
    // to its maximum or its max-content width; any other keeps its used width.
    int32_t maximum = e->used_max_width(v);
    if (maximum == layout_px::no_limit) maximum = open;
    if (s.width.is_set() && !s.width.is_auto()) {
      if (layout_px::is_flex(s.width))
        springs.add(e->used_min_width(v), maximum, weight(s.width));
      else
        springs.add(e->used_width_in(v, client_width), open, 0);
    } else if (s.min_width.is_set()) {
      springs.add(e->used_min_width(v), maximum, 0);
    } else {
      springs.add(e->used_min_width(v), maximum == open ? e->max_content_width(v) : maximum, 1000);
    }
    springs.add(content_box_right ? d->outer_padding[2] : 0, open, content_box_right ? weight(s.padding[2]) : 0);
    springs.add(d->outer_border[2], open, weight(s.border_widths[2]));
    springs.add(d->margin[2], open, weight(s.margin[2]));
    gool::geom::rect_t<int> box = e->margin_box(v, 0);
    double width = double(extent(box.left, box.right));
    before += width;
    free += width;
  }
  springs.distribute(layout_px::saturate_to_int(free), true);
  double after = 0;
  int k = 0;
  for (const flex_box& fb : flex_boxes) {
    html::element* e = fb.box;
    int32_t part[7];
    int64_t total = 0;
    for (int32_t& p : part) {
      p = springs.value(k++);
      total += p;
    }
    html::layout_data* d = own_data(e);
    if (!d) continue;
    d->margin[0] = part[0];
    d->outer_border[0] = int16_t(std::clamp(part[1], -32768, 32767));
    d->outer_padding[0] = part[2];
    d->outer_padding[2] = part[4];
    d->outer_border[2] = int16_t(std::clamp(part[5], -32768, 32767));
    d->margin[2] = part[6];
    e->set_width(v, part[3]);
    float w = float(total);
    if (size_t(fb.glyph) < line_advances.size()) line_advances[size_t(fb.glyph)] = w;
    after += double(w);
  }
  return float(after - before);
}

bool text_flow::build_line(html::view* v, html::element* block, bool trim, int32_t y, int32_t left,
                           int32_t right, float line_width, const std::vector<flex_box>& flex_boxes,
                           const cursor& start, const cursor& end, int32_t& height) {
  const int32_t length = int32_t(text.size());
  const int32_t line_index = int32_t(lines.size());

  // 1. The line's spans: from the span of start to the span of end, the latter only when end
  // lies after its first character.
  int32_t first = 0, count = 0;
  if (!spans.is_empty()) {
    int32_t n = int32_t(spans.size());
    first = std::clamp(start.span, 0, n - 1);
    int32_t last = std::clamp(end.span, 0, n - 1);
    if (end.position <= spans[size_t(last)].start) --last;
    count = std::max(0, last - first + 1);
  }
  index_buffer order(count);
  reorder_spans(first, count, order.data());

  // 2. The visible end: trailing spaces stay in the line's range but out of its runs, unless the
  // text is the placeholder of an empty editable text.
  int32_t visible = end.position;
  if (trim && char_at(length - 1) != 0x2009)
    while (visible > start.position && is_space_at(visible - 1)) --visible;
  cursor visible_end = end;
  seek(visible_end, visible);

  // 3. Flexible boxes share the free room first; the line is as much wider as they grew.
  float width = line_width;
  if (!flex_boxes.empty()) width += distribute_flex(v, block, left, right, flex_boxes, line_width);

  // 4. The pen by the alignment; a justified line other than the text's last fills the span.
  const html::style& block_style = style_of(v, block);
  const int align = used_text_align(block_style);
  const bool rtl = enum_value(block_style.direction) == 1;
  const bool last_line = end.position >= length;
  if (align == align_justify && !last_line) justify(v, block, left, right, start, visible_end);
  float pen = line_start_x(align, left, right, width, last_line, rtl);

  // 5. Runs in display order.
  line_extent ext;
  std::vector<placed_box> boxes;
  int32_t first_run = -1;
  int last_text_code = valign_baseline;
  struct {
    const html::style* style = nullptr;
    const gool::font* font = nullptr;
    bool own = false;
    int32_t ascent = 0, descent = 0;
    int code = valign_baseline;
  } previous;
  for (int k = 0; k < order.size(); ++k) {
    text_span& s = spans[size_t(order[k])];
    html::element* e = s.element();
    if (!e) break;  // a span without an element ends the line's runs
    int32_t g0 = 0, g1 = 0;
    float w = 0;
    int code = valign_baseline;
    html::element* atom = nullptr;
    if (s.length == 1 && char_at(s.start) == 0) {
      cursor at = start;
      seek(at, s.start);
      atom = inline_element_at(v, at);
    }
    if (atom) {
      if (atom->is_out_of_flow(v)) {
        // Its static position: where the pen stands, at the line's top (in a layout data of its
        // own: line breaking does not lay an out-of-flow element out).
        html::ensure_styled(atom, v);
        atom->set_position({layout_px::floor_to_int(pen), y});
        continue;
      }
      if (atom->float_side(v) != 0) continue;  // placed by the line breaking
      int32_t a = 0, d = 0, h = 0;
      atom->baseline_metrics(v, a, d, h);
      switch (int box_code = inline_valign(v, atom)) {
        case valign_sub: case valign_super:
          ext.add_on_baseline(a, d, atom->baseline_shift_to(v, block));
          break;
        case valign_baseline:
          ext.add_on_baseline(a, d, 0);
          break;
        default:
          if (!ext.align_to_box(box_code, h)) ext.tall = std::max(ext.tall, h);
          break;
      }
      boxes.push_back({atom});
      gool::geom::point_t<int> origin{layout_px::floor_to_int(pen), 0};
      atom->set_margin_origin(v, origin);
      gool::geom::rect_t<int> box = atom->margin_box(v, 0);
      w = float(extent(box.left, box.right));
      g0 = s.first_glyph;
      g1 = s.first_glyph + s.glyph_count;
      if (size_t(g0) < line_advances.size()) line_advances[size_t(g0)] = w;
      code = last_text_code;
    } else {
      html::style* st = span_style(v, s, e);
      gool::font* f = span_font(v, s, st);
      const bool own = e == block;
      int32_t a = 0, d = 0;
      if (st && st == previous.style && f == previous.font && own == previous.own) {
        a = previous.ascent, d = previous.descent, code = previous.code;
      } else {
        if (f) a = f->ascent, d = f->descent;
        const html::style& ss = st ? *st : *html::style::shared_empty();
        if (ss.line_height.is_set() && ss.line_height.unit() != length_value::keyword) {
          int32_t reference = clamp_to_int(int64_t(a) + d);
          int32_t lh = layout_px::zero_if_unset(layout_px::height(v, e, ss.line_height, reference, reference));
          apply_line_height(a, d, lh);
        }
        code = own ? valign_baseline : text_valign(ss);
        previous = {st, f, own, a, d, code};
      }
      // The span's glyphs on this line.
      g0 = s.first_glyph;
      if (s.start < start.position) g0 = glyph_index(start);
      g1 = s.first_glyph + s.glyph_count;
      if (s.end() > visible) g1 = std::max(g0, glyph_index(visible_end));
      bool carriage_return = s.length == 1 && char_at(s.start) == u'\r';
      if (g1 <= g0 && !carriage_return) continue;
      if (!ext.align_to_box(code, clamp_to_int(int64_t(a) + d))) {
        if (own)
          ext.add_on_baseline(a, d, 0);
        else
          ext.add_on_baseline(a, d, e->baseline_shift_to(v, block));
      }
      for (int32_t g = g0; g < g1; ++g) w += line_advances.at(g);
      last_text_code = code;
    }
    glyph_run r;
    // Only a marked span's style is kept on its run; other runs read their element's used style
    // when painted, so a change that only repaints (a colour) is seen without a relayout.
    html::style* run_style = span_style(v, s, e);
    if (s.marks) r.style = run_style;
    r.node = s.node;
    r.font = span_font(v, s, run_style);
    r.x = s.is_rtl() ? pen + w : pen;
    r.first_glyph = g0;
    r.glyph_count = std::max(0, g1 - g0);
    r.level = uint8_t(s.level());
    r.span_flag = s.span_flag();
    r.valign = uint8_t(code);
    r.line = line_index;
    r.marks = s.marks;
    size_t index = runs.push(r);
    if (first_run < 0) first_run = int32_t(index);
    pen += w;
  }

  // 6-7. The line's height and its record.
  ext.settle();
  line l;
  l.y = y;
  l.baseline = ext.above;
  l.height = ext.height();
  l.first_run = first_run < 0 ? 0 : first_run;
  l.last_run = first_run < 0 ? 0 : int32_t(runs.size()) - 1;
  l.text_start = start.position;
  l.text_end = end.position;
  lines.push(l);
  height = l.height;

  // 8. The inline boxes on the finished line.
  for (const placed_box& p : boxes) {
    html::element* e = p.box;
    const html::style& es = style_of(v, e);
    if (es.height.unit() == length_value::percent || es.min_height.unit() == length_value::percent ||
        es.max_height.unit() == length_value::percent)
      boxes_follow_height = true;
    e->set_height(v, e->used_height_in(v, box_height_base));
    html::layout_data* d = own_data(e);
    if (!d) continue;
    box_metrics m;
    e->baseline_metrics(v, m.ascent, m.descent, m.height);
    m.shift = e->baseline_shift_to(v, block);
    gool::geom::rect_t<int> box = e->margin_box(v, 0);
    m.margin_height = extent(box.top, box.bottom);
    html::element* parent = e->parent() ? e->parent() : block;
    if (tool::handle<gool::font> pf = font_of(v, parent->style(v, nullptr, 1)))
      m.parent_half_spacing = clamp_to_int((int64_t(pf->ascent) + pf->descent) / 2);
    int32_t va = style_of(v, e).vertical_align;
    int code = is_set(va) ? va : valign_baseline;
    box_placement at = place_inline_box(code, y, l.baseline, l.height, m);
    if (at.kind == box_placement::outer_top)
      e->set_y(clamp_to_int(int64_t(at.value) + outer_top(*d)));
    else if (at.kind == box_placement::outer_bottom)
      e->set_y(clamp_to_int(int64_t(at.value) - d->height - outer_bottom(*d)));
  }
  return true;
}

}  // namespace html::tflow
