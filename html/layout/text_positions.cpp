// Positions in a laid-out text flow: index and glyph mapping (clusters found through the inverse
// of the cluster map, so that clusters of several glyphs keep exact positions), hit testing of
// points, caret geometry, the document order of positions and the box a node's runs take.
#include "html/layout/text_positions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/element_geometry.h"
#include "html/dom/tags.h"
#include "html/layout/element_extents.h"

namespace html::tflow {

namespace {

// Sets a byte for a scope and puts its old value back.
struct hold_byte {
  uint8_t& byte;
  uint8_t was;
  explicit hold_byte(uint8_t& b) : byte(b), was(b) { byte = 1; }
  ~hold_byte() { byte = was; }
  hold_byte(const hold_byte&) = delete;
  hold_byte& operator=(const hold_byte&) = delete;
};

int32_t text_length(const text_flow& f) { return int32_t(f.text.size()); }
int32_t glyph_total(const text_flow& f) { return int32_t(f.advances.size()); }

float line_advance(const text_flow& f, int32_t g) { return f.line_advances.at(g); }

// The run's glyphs clamped to the line advances.
void run_glyphs(const text_flow& f, const glyph_run& r, int32_t& from, int32_t& to) {
  int32_t n = int32_t(f.line_advances.size());
  from = std::clamp(r.first_glyph, 0, n);
  to = int32_t(std::clamp<int64_t>(int64_t(from) + std::max(0, r.glyph_count), from, n));
}

float run_width(const text_flow& f, const glyph_run& r) {
  int32_t from = 0, to = 0;
  run_glyphs(f, r, from, to);
  float w = 0;
  for (int32_t g = from; g < to; ++g) w += line_advance(f, g);
  return w;
}

}  // namespace

// ---- Spans, glyphs and clusters

namespace {

// The span holding a character, or -1.
int32_t span_of_char(const text_flow& f, int32_t index) {
  const auto& spans = f.spans;
  int32_t lo = 0, hi = int32_t(spans.size()) - 1;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    const text_span& s = spans[size_t(mid)];
    if (index < s.start)
      hi = mid - 1;
    else if (index >= s.end())
      lo = mid + 1;
    else
      return mid;
  }
  return -1;
}

// The span whose glyphs hold a glyph, or -1.
int32_t span_of_glyph(const text_flow& f, int32_t glyph) {
  const auto& spans = f.spans;
  int32_t lo = 0, hi = int32_t(spans.size()) - 1, found = -1;
  // Spans are in text order and so are their glyphs: the last span starting at or before it.
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (spans[size_t(mid)].first_glyph <= glyph) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // Spans without glyphs share a first glyph with their neighbour: step back to one that holds it.
  while (found >= 0) {
    const text_span& s = spans[size_t(found)];
    if (glyph < int64_t(s.first_glyph) + s.glyph_count) return found;
    if (s.glyph_count > 0) return -1;
    --found;
  }
  return -1;
}

uint32_t map_at(const text_flow& f, int32_t index) { return f.cluster_map.at(index); }

// The first character of the cluster that holds the character.
int32_t cluster_start(const text_flow& f, int32_t index) {
  int32_t k = span_of_char(f, index);
  if (k < 0) return index;
  const text_span& s = f.spans[size_t(k)];
  uint32_t here = map_at(f, index);
  int32_t i = index;
  while (i > s.start && map_at(f, i - 1) == here) --i;
  return i;
}


html::element* as_element(html::node* n) { return n && n->is_element() ? static_cast<html::element*>(n) : nullptr; }

}  // namespace

int32_t glyph_of(const text_flow& flow, int32_t index) {
  if (flow.spans.is_empty()) return 0;
  int32_t total = glyph_total(flow);
  if (index >= text_length(flow)) return total;
  if (index < 0) index = 0;
  int32_t k = span_of_char(flow, index);
  if (k < 0) return total;
  const text_span& s = flow.spans[size_t(k)];
  int64_t g = int64_t(s.first_glyph) + map_at(flow, index);
  return int32_t(std::clamp<int64_t>(g, 0, total));
}

int32_t cluster_char(const text_flow& flow, int32_t glyph, bool after) {
  int32_t length = text_length(flow);
  if (glyph < 0) glyph = 0;
  if (glyph >= glyph_total(flow) || length == 0) return after ? std::max(0, length - 1) : 0;
  int32_t k = span_of_glyph(flow, glyph);
  if (k < 0) {
    // A glyph no span holds: the next span's first character.
    for (const text_span& s : flow.spans)
      if (s.first_glyph >= glyph) return after ? std::max(s.start, s.end() - 1) : s.start;
    return after ? length - 1 : 0;
  }
  const text_span& s = flow.spans[size_t(k)];
  // The cluster is the characters whose first glyph is the largest not beyond this one.
  int64_t best = -1;
  int32_t first = s.start, last = s.start;
  int32_t end = std::min(s.end(), length);
  for (int32_t i = s.start; i < end; ++i) {
    int64_t c = int64_t(s.first_glyph) + map_at(flow, i);
    if (c > glyph) continue;
    if (c > best) {
      best = c;
      first = last = i;
    } else if (c == best) {
      last = i;
    }
  }
  return after ? last : first;
}

bool next_position(const text_flow& flow, int32_t& index) {
  int32_t length = text_length(flow);
  if (index >= length) return false;
  if (index < 0) index = 0;
  int32_t k = span_of_char(flow, index);
  int32_t p = index + 1;
  if (k >= 0) {
    const text_span& s = flow.spans[size_t(k)];
    uint32_t here = map_at(flow, index);
    while (p < s.end() && p < length && map_at(flow, p) == here) ++p;
  }
  index = std::min(p, length);
  return true;
}

bool prev_position(const text_flow& flow, int32_t& index) {
  if (index <= 0) return false;
  index = std::min(index, text_length(flow));
  index = index > 0 ? cluster_start(flow, index - 1) : 0;
  return true;
}

bool line_of(const text_flow& flow, int32_t index, int32_t& line) {
  int32_t n = int32_t(flow.lines.size());
  if (n == 0) return false;
  int32_t found = -1;
  int32_t lo = 0, hi = n - 1;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (flow.lines[size_t(mid)].text_start <= index) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (found < 0 && index == 0) found = 0;
  if (found < 0 && index == text_length(flow)) found = n - 1;
  if (found < 0) return false;
  line = found;
  return true;
}

int32_t last_caret_index(const text_flow& flow) {
  int32_t n = text_length(flow);
  int32_t last = n - 1;
  if (n >= 2 && flow.text[size_t(n - 1)] == u'\n') --last;
  return std::max(0, last);
}

// ---- Positions and indices

bool is_live_position(const html::bookmark& b) { return b.is_live(); }

html::bookmark bookmark_at(const text_flow& flow, int32_t index, bool after) {
  int32_t length = text_length(flow);
  if (length == 0) return {};
  if (index >= length) {
    index = length - 1;
    after = true;
    if (flow.text[size_t(index)] == u'\n' && index != 0) --index;
  }
  if (index < 0) index = 0;
  int32_t k = span_of_char(flow, index);
  if (k < 0) return {};
  const text_span& s = flow.spans[size_t(k)];
  return html::bookmark(s.node.ptr(), s.node_offset + (index - s.start), after);
}

namespace {
// The placeholder span of an atomic element in the flow, or -1.
int32_t placeholder_span(const text_flow& f, const html::node* e) {
  for (size_t k = 0; k < f.spans.size(); ++k) {
    const text_span& s = f.spans[k];
    if (s.node.ptr() == e && s.length == 1 && f.text.at(s.start) == 0) return int32_t(k);
  }
  return -1;
}
}  // namespace

bool is_inline_box_of(const text_flow& flow, const html::node* e) { return placeholder_span(flow, e) >= 0; }

int32_t text_index_of(const text_flow& flow, html::element* block, const html::bookmark& b, bool& rtl,
                      bool add_after) {
  rtl = false;
  html::node* n = b.node.ptr();
  if (!n) return -1;
  // 1. Inside an atomic inline element of the flow: that element's placeholder.
  for (html::node* at = n; at && at != block; at = at->owner_or_parent()) {
    if (!at->is_element()) continue;
    int32_t k = placeholder_span(flow, at);
    if (k < 0) continue;
    const text_span& s = flow.spans[size_t(k)];
    rtl = s.is_rtl();
    return s.start + (b.after ? 1 : 0);
  }
  // 2. The span of the node that covers the offset.
  int32_t offset = b.index();
  bool any = false;
  int64_t best = -1;
  int64_t best_distance = std::numeric_limits<int64_t>::max();
  for (const text_span& s : flow.spans) {
    if (s.node.ptr() != n) continue;
    any = true;
    rtl = s.is_rtl();
    if (offset >= s.node_offset && int64_t(offset) < int64_t(s.node_offset) + s.length)
      return s.start + (offset - s.node_offset) + (add_after && b.after ? 1 : 0);
    // 3. Else the nearest span boundary; the first within 65535 wins ties.
    int64_t d_start = std::llabs(int64_t(offset) - s.node_offset);
    int64_t d_end = std::llabs(int64_t(offset) - (int64_t(s.node_offset) + s.length));
    if (d_start < best_distance && d_start <= 65535) best_distance = d_start, best = s.start;
    if (d_end < best_distance && d_end <= 65535) best_distance = d_end, best = s.end();
  }
  if (!any) return -1;
  if (best < 0) {
    // Every boundary is far: the nearest of them all.
    for (const text_span& s : flow.spans) {
      if (s.node.ptr() != n) continue;
      int64_t d_start = std::llabs(int64_t(offset) - s.node_offset);
      int64_t d_end = std::llabs(int64_t(offset) - (int64_t(s.node_offset) + s.length));
      if (d_start < best_distance || best < 0) best_distance = d_start, best = s.start;
      if (d_end < best_distance) best_distance = d_end, best = s.end();
    }
  }
  return int32_t(best);
}

bool contains(const text_flow& flow, const html::bookmark& b) {
  html::node* n = b.node.ptr();
  if (!n) return false;
  int32_t offset = b.index();
  for (const text_span& s : flow.spans)
    if (s.node.ptr() == n && offset >= s.node_offset && int64_t(offset) < int64_t(s.node_offset) + s.length)
      return true;
  if (!flow.spans.is_empty()) return false;
  return n->is_text() && is_live_position(b) && n->is_at_start(b);
}

// ---- Caret geometry

bool glyph_caret(const text_flow& flow, int32_t g, caret_metrics& out) {
  if (flow.runs.is_empty()) return false;
  int32_t total = int32_t(flow.line_advances.size());
  int32_t m = std::max(0, std::min(g, total - 1));
  const glyph_run* run = nullptr;
  for (const glyph_run& r : flow.runs)
    if (r.first_glyph <= m && m < int64_t(r.first_glyph) + r.glyph_count) {
      run = &r;
      break;
    }
  if (!run)
    for (const glyph_run& r : flow.runs)
      if (m <= int64_t(r.first_glyph) + r.glyph_count) {
        run = &r;
        break;
      }
  if (!run) run = &flow.runs[0];
  float s = 0;
  for (int32_t i = std::max(0, run->first_glyph); i < m; ++i) s += line_advance(flow, i);
  float a = line_advance(flow, m);
  if (run->is_rtl()) {
    out.x = run->x - s;
    out.x_far = std::max(0.f, out.x - a) - 1;
  } else {
    out.x = run->x + s;
    out.x_far = out.x + a - 1;
  }
  if (m == 0 && flow.text.size() == 1 && flow.text[0] == 0x2009) {
    // An empty editable text: the caret stands at the placeholder's leading edge.
    if (run->is_rtl())
      out.x = out.x_far;
    else
      out.x_far = out.x;
  }
  if (g > total - 1) out.x = out.x_far;
  const line& l = flow.lines.at(run->line);
  int32_t ascent = 0, descent = 0, x_height = 0;
  if (run->font) run->font->metrics(ascent, descent, x_height, run->font->size);
  int64_t last_row = int64_t(l.y) + l.height - 1;
  out.line_top = l.y;
  out.line_bottom = int32_t(std::clamp<int64_t>(last_row, INT32_MIN, INT32_MAX));
  out.top = int32_t(std::max<int64_t>(l.y, int64_t(l.y) + l.baseline - ascent));
  int64_t bottom = int64_t(l.y) + l.baseline + descent;
  out.bottom = int32_t(std::clamp<int64_t>(bottom <= last_row ? bottom : last_row, INT32_MIN, INT32_MAX));
  out.line = uint32_t(std::max(0, run->line));
  out.shape = 0;
  return true;
}

bool caret_metrics_of(const text_flow& flow, html::view*, html::element* block, const html::bookmark& b,
                      caret_metrics& out) {
  bool rtl = false;
  html::bookmark before = b;
  before.after = false;
  int32_t index = text_index_of(flow, block, before, rtl, false);
  if (index < 0) return false;
  char16_t c = 0;
  if (is_live_position(b) && b.node->is_text()) c = b.node->char_at(b);
  bool next_line = c == u'\n' && b.after;
  if (next_line) ++index;
  if (!glyph_caret(flow, glyph_of(flow, index), out)) return false;
  out.after = c == u'\n' ? 0 : (b.after ? 1 : 0);
  // After a line feed the caret stands at the next line's start and keeps no glyph box.
  if (!next_line) {
    out.box_left = int32_t(std::floor(std::min(out.x, out.x_far)));
    out.box_right = int32_t(std::floor(std::max(out.x, out.x_far)));
    out.box_top = out.top;
    out.box_bottom = out.bottom - 1;
  }
  out.shape = 0;
  return true;
}

// ---- Hit testing

namespace {

bool is_offset(html::view* v, html::element* e) {
  int32_t p = enum_value(e->style(v, nullptr, 1)->position);
  return is_set(e->style(v, nullptr, 1)->position) && p >= position_relative;
}

// An atomic element that a point may hit: not floated, not offset, visible.
bool hittable(html::view* v, html::element* e) {
  return e->float_side(v) == 0 && !is_offset(v, e) && e->is_visible_chain(v, nullptr);
}

// The runs of a line as [first, last]; false for a line without runs.
bool line_runs(const text_flow& f, int32_t li, int32_t& first, int32_t& last) {
  const line& l = f.lines.at(li);
  int32_t n = int32_t(f.runs.size());
  if (n == 0 || l.first_run < 0 || l.first_run >= n || l.last_run < l.first_run) return false;
  if (f.runs[size_t(l.first_run)].line != li) return false;
  first = l.first_run;
  last = std::min(l.last_run, n - 1);
  return true;
}

int pseudo_of(html::element* e) {
  int t = e->tag_id();
  return t == tag::t_before || t == tag::t_after ? t : 0;
}

// The owner's first (::before) or last (::after) caret position.
html::bookmark pseudo_answer(const text_flow& flow, html::element* pseudo) {
  html::element* owner = pseudo->parent();
  bool first = pseudo->tag_id() == tag::t_before;
  html::bookmark b = owner ? (first ? owner->first_caret_position() : owner->last_caret_position()) : html::bookmark();
  if (is_live_position(b)) return b;
  // The flow's own ends outside the pseudo parts.
  for (size_t k = 0; k < flow.spans.size(); ++k) {
    size_t i = first ? k : flow.spans.size() - 1 - k;
    const text_span& s = flow.spans[i];
    html::node* n = s.node.ptr();
    if (!n || n == pseudo || n->is_inside(pseudo, false) || !n->is_text()) continue;
    return first ? html::bookmark(n, s.node_offset, false) : html::bookmark(n, s.node_offset + s.length - 1, true);
  }
  return b;
}

// The answer for an atomic element's run at a point: its start or end by the half, or its own.
bool atomic_answer(const text_flow& flow, html::view* v, html::element* e, gool::geom::point_t<int> pt,
                   bool right_half, html::bookmark& out) {
  if (pseudo_of(e)) {
    out = pseudo_answer(flow, e);
    return true;
  }
  if (e->is_atomic(v) || enum_value(e->style(v, nullptr, 1)->display) == display_inline_block) {
    out = right_half ? e->end_position() : e->start_position();
    return true;
  }
  gool::geom::point_t<int> at = e->position();
  html::bookmark b = e->position_at_point(v, {pt.x - at.x, pt.y - at.y});
  if (!is_live_position(b)) return false;
  out = b;
  return true;
}

}  // namespace

bool is_caret_index(const text_flow& flow, int32_t index) {
  if (index <= 0 || index >= text_length(flow)) return true;
  return cluster_start(flow, index) == index;
}

void normalise_position(const text_flow& flow, html::element* block, html::bookmark& b) {
  if (!b.node || !b.node->is_text()) return;
  // Each step moves the position back by one side of a character: twice the node's length ends it.
  int64_t guard = int64_t(b.node->chars().length) * 2 + 4;
  while (is_live_position(b) && guard-- > 0) {
    bool rtl = false;
    int32_t i = text_index_of(flow, block, b, rtl, true);
    if (i < 0 || is_caret_index(flow, i)) return;
    char16_t c = 0;
    html::bookmark was = b;
    b.node->previous_char(b, c);
    if (b == was) return;
  }
}

html::node* node_at(text_flow& flow, html::view* v, gool::geom::point_t<int> pt, bool flags) {
  int32_t li = -1;
  for (size_t i = 0; i < flow.lines.size(); ++i) {
    const line& l = flow.lines[i];
    if (pt.y >= l.y && int64_t(pt.y) < int64_t(l.y) + l.height) {
      li = int32_t(i);
      break;
    }
  }
  int32_t first = 0, last = -1;
  if (li < 0 || !line_runs(flow, li, first, last)) return nullptr;
  hold_byte busy(flow.busy);
  for (int32_t k = first; k <= last; ++k) {
    const glyph_run& r = flow.runs[size_t(k)];
    if (r.glyph_count <= 0) continue;
    if (html::element* e = r.inline_element(v)) {
      if (!hittable(v, e)) continue;
      // Only a point over the element's box asks it: its own test answers itself anywhere.
      gool::geom::rect_t<int> box = html::hit_box(v, e, 1);
      if (pt.x < box.left || pt.x > box.right) continue;
      // The element's own hit test decides; the block asks it for the element inside it.
      gool::geom::point_t<int> at = e->position();
      gool::geom::point_t<int> local{pt.x - at.x, pt.y - at.y};
      if (html::hit_test_element(v, e, local, flags)) return e;
      continue;
    }
    float w = run_width(flow, r);
    float lo = r.is_rtl() ? std::floor(r.x - w + 1) : std::floor(r.x);
    float hi = r.is_rtl() ? std::ceil(r.x) : std::ceil(r.x + w - 1);
    if (float(pt.x) >= lo && float(pt.x) <= hi) return r.node.ptr();
  }
  return nullptr;
}

html::element* element_at(text_flow& flow, html::view* v, gool::geom::point_t<int> pt, bool flags) {
  html::node* n = node_at(flow, v, pt, flags);
  if (!n) return nullptr;
  return n->is_element() ? static_cast<html::element*>(n) : n->parent();
}

html::bookmark position_at(text_flow& flow, html::view* v, html::element* block, gool::geom::point_t<int> pt) {
  const int32_t n_lines = int32_t(flow.lines.size());
  if (n_lines == 0 || flow.runs.is_empty()) return {};
  // 1. The line.
  int32_t li = -1;
  const line& first_line = flow.lines[0];
  const line& last_line = flow.lines[size_t(n_lines - 1)];
  if (int64_t(pt.y) < int64_t(first_line.y) + first_line.height)
    li = 0;
  else if (pt.y >= last_line.y)
    li = n_lines - 1;
  else
    for (int32_t i = 0; i < n_lines; ++i) {
      const line& l = flow.lines[size_t(i)];
      if (int64_t(l.y) + l.height > pt.y) {
        li = i;
        break;
      }
    }
  int32_t first = 0, last = -1;
  if (li < 0 || !line_runs(flow, li, first, last)) return {};

  hold_byte busy(flow.busy);
  // 2. The run under the point, with the leftmost, rightmost and last run with a width.
  int32_t chosen = -1, leftmost = -1, rightmost = -1, last_wide = -1;
  float min_left = std::numeric_limits<float>::infinity(), max_right = -std::numeric_limits<float>::infinity();
  bool forced_side = false, side = false;
  for (int32_t k = first; k <= last; ++k) {
    const glyph_run& r = flow.runs[size_t(k)];
    if (r.glyph_count <= 0) continue;
    float left = 0, right = 0;
    if (html::element* e = r.inline_element(v)) {
      if (!hittable(v, e)) continue;
      gool::geom::rect_t<int> box = html::hit_box(v, e, 1);
      left = float(box.left);
      right = float(box.right);
      if (pt.x >= box.left && pt.x <= box.right) {
        html::bookmark b;
        bool right_half = int64_t(pt.x) * 2 > int64_t(box.left) + box.right;
        if (atomic_answer(flow, v, e, pt, right_half, b)) return b;
      }
    } else {
      int32_t w = int32_t(run_width(flow, r) + 0.49f);
      if (w == 0) continue;
      left = r.is_rtl() ? r.x - float(w) : r.x;
      right = r.is_rtl() ? r.x : r.x + float(w);
      if (chosen < 0 && float(pt.x) >= left && float(pt.x) <= right) chosen = k;
    }
    if (left < min_left) min_left = left, leftmost = k;
    if (right > max_right) max_right = right, rightmost = k;
    last_wide = k;
  }
  // 3. No run holds the point.
  if (chosen < 0) {
    if (leftmost < 0) return {};
    if (float(pt.x) <= min_left) {
      chosen = leftmost;
      side = flow.runs[size_t(chosen)].is_rtl();
    } else if (float(pt.x) > max_right) {
      chosen = rightmost;
      side = !flow.runs[size_t(chosen)].is_rtl();
    } else {
      chosen = last_wide;
      side = true;
    }
    forced_side = true;
    const glyph_run& r = flow.runs[size_t(chosen)];
    if (html::element* e = r.inline_element(v)) {
      html::bookmark b;
      if (atomic_answer(flow, v, e, pt, side, b)) return b;
      return side ? e->end_position() : e->start_position();
    }
  }

  // 4. The glyph under the point.
  const glyph_run& r = flow.runs[size_t(chosen)];
  int32_t g0 = 0, g1 = 0;
  run_glyphs(flow, r, g0, g1);
  if (g1 <= g0) return {};
  float w = 0;
  for (int32_t g = g0; g < g1; ++g) w += line_advance(flow, g);
  int32_t glyph = -1;
  bool after = false;
  if (!r.is_rtl()) {
    float d = float(pt.x) - r.x, edge = 0;
    for (int32_t g = g0; g < g1; ++g) {
      float a = line_advance(flow, g);
      if (edge + a > d) {
        glyph = g;
        after = d >= edge + a / 2;
        break;
      }
      edge += a;
    }
    if (glyph < 0) glyph = g1 - 1, after = true;
  } else {
    float d = float(pt.x) - (r.x - w), acc = 0;
    for (int32_t g = g0; g < g1; ++g) {
      float a = line_advance(flow, g);
      float left = w - acc - a;
      if (left <= d) {
        glyph = g;
        after = d < left + a / 2;
        break;
      }
      acc += a;
    }
    if (glyph < 0) glyph = g1 - 1, after = true;
  }
  if (forced_side) after = side;

  // 5-7. The character and its document position.
  int32_t ch = cluster_char(flow, glyph, after);
  int32_t k = span_of_char(flow, ch);
  if (k < 0) return {};
  const text_span& s = flow.spans[size_t(k)];
  html::node* n = s.node.ptr();
  if (!n) return {};
  if (html::element* e = as_element(n)) {
    if (e->is_block_level(v) || e->float_side(v) != 0) return after ? e->end_position() : e->start_position();
    html::bookmark b = after ? e->last_caret_position() : e->first_caret_position();
    if (!is_live_position(b)) b = after ? e->end_position() : e->start_position();
    return b;
  }
  html::bookmark b(n, s.node_offset + (ch - s.start), after);
  normalise_position(flow, block, b);
  return b;
}

// ---- Document order

int compare_positions(const html::bookmark& a, const html::bookmark& b) {
  html::index_path pa, pb;
  a.path_from(pa, nullptr);
  b.path_from(pb, nullptr);
  return html::path_greater(pa, pb) ? 1 : html::path_greater(pb, pa) ? -1 : 0;
}

// ---- Selections

namespace {
// A position between an element's children, which no span names: the start of the first span
// whose text lies at or after it, else the end of the text.
int32_t element_position_index(const text_flow& flow, const html::bookmark& b) {
  for (const text_span& s : flow.spans) {
    if (!s.node) continue;
    const html::bookmark start(s.node.ptr(), s.node->is_element() ? 0 : s.node_offset, false);
    if (start.is_live() && start >= b) return s.start;
  }
  return text_length(flow);
}
}  // namespace

bool selected_glyphs(const text_flow& flow, html::element* block, const html::bookmark& first,
                     const html::bookmark& second, int32_t& start, int32_t& end) {
  auto in_document = [](const html::bookmark& b) { return is_live_position(b) && b.node->document() != nullptr; };
  if (!in_document(first) || !in_document(second)) return false;
  const bool swap = first > second;
  const html::bookmark& s = swap ? second : first;
  const html::bookmark& e = swap ? first : second;
  auto inside = [block](const html::bookmark& b) { return b.node->is_inside_owned(block, true); };
  const bool s_in = inside(s), e_in = inside(e);
  const int32_t length = text_length(flow);
  bool rtl = false;
  auto index = [&](const html::bookmark& b) {
    const int32_t i = text_index_of(flow, block, b, rtl, true);
    return i < 0 && b.node->is_element() ? element_position_index(flow, b) : i;
  };
  int32_t a = 0, z = 0;
  if (s_in && e_in && s == e) {
    a = z = index(s);
  } else if (!e_in) {
    if (s_in) {
      a = index(s);
      z = length;
    } else {
      html::bookmark block_first = bookmark_at(flow, 0), block_last = bookmark_at(flow, length);
      if (!block_first.node || s > block_first || block_last > e)
        return false;
      a = 0;
      z = length;
    }
  } else {
    a = s_in ? index(s) : 0;
    z = index(e);
    if (z < 0) z = length;
  }
  if (a < 0) a = 0;
  start = glyph_of(flow, a);
  end = glyph_of(flow, z);
  if (end < start) std::swap(start, end);
  return true;
}

// ---- Boxes of nodes

namespace {

// Whether the run lays out the node or something inside it.
bool run_of(const glyph_run& r, const html::node* n) {
  for (const html::node* at = r.node.ptr(); at; at = at->parent())
    if (at == n) return true;
  return false;
}

int32_t sat_i32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A float edge as a whole pixel in the i32 range (NaN as 0).
int64_t pixel(double v) {
  if (!(v == v)) return 0;
  return int64_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

bool runs_box(const text_flow& flow, const html::node* n, gool::geom::rect_t<int>& out) {
  if (!n) return false;
  bool found = false;
  for (const glyph_run& r : flow.runs) {
    if (!run_of(r, n) || r.line < 0 || size_t(r.line) >= flow.lines.size()) continue;
    const line& l = flow.lines[size_t(r.line)];
    float left = 0, right = 0;
    r.width(flow, left, right);
    // A run of no width still marks where it stands: one pixel wide.
    int64_t x0 = pixel(std::floor(left)), x1 = std::max<int64_t>(x0, pixel(std::ceil(right)) - 1);
    int64_t y1 = std::max<int64_t>(l.y, int64_t(l.y) + l.height - 1);
    gool::geom::rect_t<int> box{sat_i32(x0), l.y, sat_i32(x1), sat_i32(y1)};
    if (!found)
      out = box;
    else
      out = {std::min(out.left, box.left), std::min(out.top, box.top), std::max(out.right, box.right),
             std::max(out.bottom, box.bottom)};
    found = true;
  }
  return found;
}

}  // namespace html::tflow
