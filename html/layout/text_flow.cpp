// The cursor over a text flow's clusters: seeking a character, stepping cluster by cluster, the
// glyph of a cluster and the width of a range. Clusters are never split: a cursor only ever stands
// on a cluster's first character (or at the end of the text).
#include "html/layout/text_flow.h"

namespace html::tflow {

void text_flow::clear_content() {
  text.clear();
  spans.clear();
  breaks.clear();
  cluster_map.clear();
  glyph_indices.clear();
  advances.clear();
  glyph_offsets.clear();
  line_advances.clear();
  runs.clear();
  lines.clear();
  hard_lines.clear();
}

void text_flow::seek(cursor& c, int32_t position) const {
  c.position = position;
  size_t n = spans.size();
  if (n == 0) return;
  const text_span& cached = spans.at(c.span);
  if (size_t(c.span) < n && cached.contains(position)) {
    c.span_end = cached.end();
    return;
  }
  // Spans are in text order: a position before the cached span searches from the first one.
  size_t from = size_t(c.span) < n && position >= cached.start ? size_t(c.span) : 0;
  size_t found = n - 1;
  for (size_t k = from; k < n; ++k) {
    if (spans[k].contains(position)) {
      found = k;
      break;
    }
    if (spans[k].start > position) break;
  }
  c.span = int32_t(found);
  c.span_end = spans[found].end();
}

void text_flow::next_cluster(cursor& c) const {
  int32_t length = int32_t(text.size());
  if (c.position >= length) {
    c.position = length;
    return;
  }
  int32_t p = c.position + 1;
  uint32_t here = cluster_map.at(c.position);
  while (p < c.span_end && p < length && cluster_map.at(p) == here) ++p;
  if (p >= c.span_end || p >= length)
    seek(c, p);
  else
    c.position = p;
}

int32_t text_flow::glyph_index(const cursor& c) const {
  const text_span& s = spans.at(c.span);
  int64_t g;
  if (c.position >= int32_t(text.size()) || c.position >= s.end())
    g = int64_t(s.first_glyph) + s.glyph_count;
  else
    g = int64_t(s.first_glyph) + cluster_map.at(c.position);
  int64_t glyphs = int64_t(advances.size());
  return int32_t(g < 0 ? 0 : g > glyphs ? glyphs : g);
}

float text_flow::width_between(const cursor& from, const cursor& to) const {
  int32_t a = glyph_index(from), b = glyph_index(to);
  float w = 0;
  for (int32_t g = a; g < b; ++g) w += advances[size_t(g)];
  return w;
}

bool text_flow::is_space_at(int32_t index) const {
  return (break_at(index) & breaks::white_space) != 0 && char_at(index) != 0xA0;
}

}  // namespace html::tflow
