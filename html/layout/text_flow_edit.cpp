// An edit of one text node taken into a laid-out text flow in place.
//
// Invariants the fast path relies on (each is checked; the caller builds the flow anew when
// one does not hold):
// - The edited node is a text node without marks, gathered as consecutive spans of its own
//   characters one for one (preserved white space, no transform, no CR, no backslash mapping),
//   and every span of the flow is text at bidi level 0 without letter spacing.
// - A hard line (characters up to a forced break) is analysed, shaped and measured alone: with
//   the forced break before it as context its break bytes, spans (script runs start afresh after
//   the break), levels, fonts and glyphs are those a whole-paragraph analysis gives. Spans end at
//   both ends of the line, before and after the edit, and their glyphs follow one another; cluster
//   maps are relative to their span, so the later spans keep theirs.
// - Line breaking starts afresh after a forced break and, without floats, a line depends only
//   on where it starts: the lines after the edited hard line keep their breaks and move by the
//   edit's characters, glyphs, lines, runs and height.
// - Arrays shared with another holder are replaced, never written in place.
#include "html/layout/text_flow_edit.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/text.h"
#include "html/layout/floats_ctx.h"
#include "html/layout/line_boxes.h"
#include "html/layout/view_run_reader.h"
#include "html/view/view.h"

namespace html::tflow {

namespace {

enum : int32_t { ws_pre = 2, ws_pre_wrap = 3 };

// Replaces a[from, from + count) by src[0, n).
template <typename T>
void splice(tool::array<T>& a, size_t from, size_t count, const T* src, size_t n) {
  static_assert(std::is_trivially_copyable_v<T>);
  const size_t old = a.size(), tail = old - from - count;
  if (a.holders() > 1) {
    tool::array<T> fresh;
    fresh.reserve(old - count + n);
    fresh.append(a.head(), from);
    fresh.append(src, n);
    fresh.append(a.head() + from + count, tail);
    a = std::move(fresh);
    return;
  }
  if (n > count) a.size(ptrdiff_t(old + n - count));
  T* p = a.head();
  if (n != count && tail) std::memmove(static_cast<void*>(p + from + n), p + from + count, tail * sizeof(T));
  if (n < count) a.size(ptrdiff_t(old - count + n));
  if (n) std::memcpy(static_cast<void*>(a.head() + from), src, n * sizeof(T));
}

bool ends_hard_line(const text_flow& flow, int32_t i) { return breaks::after(flow.break_at(i)) == breaks::must_break; }

// A style the fast path can take: preserved white space, no transform, no letter spacing, left to right.
bool plain_preserved(const html::style* s) {
  if (!s) return false;
  const int32_t ws = enum_value(s->white_space);
  return (ws == ws_pre || ws == ws_pre_wrap) && enum_value(s->text_transform) == 0 && !s->letter_spacing.is_set() &&
         enum_value(s->direction) != 1;
}

int32_t glyph_end(const text_span& s) { return s.first_glyph + s.glyph_count; }

// The spans [first, past) that exactly cover characters [from, to), their glyphs following one
// another; false when a span crosses either end.
bool whole_spans(const tool::array<text_span>& spans, int32_t from, int32_t to, size_t& first, size_t& past) {
  const text_span* begin = spans.begin();
  auto by_start = [](const text_span& s, int32_t at) { return s.start < at; };
  first = size_t(std::lower_bound(begin, spans.end(), from, by_start) - begin);
  past = size_t(std::lower_bound(begin + first, spans.end(), to, by_start) - begin);
  if (first >= past || spans[first].start != from || spans[past - 1].end() != to) return false;
  for (size_t i = first + 1; i < past; ++i)
    if (spans[i].start != spans[i - 1].end() || spans[i].first_glyph != glyph_end(spans[i - 1])) return false;
  return true;
}

// The hard lines' widths after an edit spliced the arrays, and the edit's record.
bool finish_edit(html::view* v, html::element* block, text_flow& flow, int32_t line_start, int32_t old_end,
                 int32_t new_end, int32_t delta, int32_t g0, int32_t g1, int32_t new_glyphs, flow_edit& out);

}  // namespace

bool edit_flow_text(html::view* v, html::element* block, text_flow& flow, html::node* node, int32_t offset,
                    int32_t removed, tool::wchars inserted, flow_edit& out) {
  if (!block || !node || !node->is_text() || node->is_comment() || flow.layout_busy || flow.busy) return false;
  auto* t = static_cast<html::text*>(node);
  if (!t->marks_.is_empty() || offset < 0 || removed < 0) return false;
  const size_t n = flow.text.size(), glyphs = flow.glyph_indices.size();
  if (n == 0 || flow.breaks.size() != n || flow.cluster_map.size() != n || flow.advances.size() != glyphs ||
      flow.glyph_offsets.size() != glyphs || flow.line_advances.size() != glyphs)
    return false;
  if (!plain_preserved(block->current_style())) return false;

  // The node's spans, one after another, its characters one for one; every span text at level 0.
  int32_t k0 = -1, k1 = -1;
  const html::style* checked = nullptr;  // the last span style found plain
  for (size_t i = 0; i < flow.spans.size(); ++i) {
    const text_span& s = flow.spans[i];
    if (s.level() != 0 || (s.length == 1 && flow.char_at(s.start) == 0)) return false;
    if (s.node.ptr() != node) continue;
    if (k0 < 0)
      k0 = int32_t(i);
    else if (k1 != int32_t(i) - 1 || s.start != flow.spans[i - 1].end())
      return false;
    if (s.marks) return false;
    if (s.style.ptr() != checked) {
      if (!plain_preserved(s.style.ptr())) return false;
      checked = s.style.ptr();
    }
    k1 = int32_t(i);
  }
  if (k0 < 0) return false;
  const tool::wchars now = t->chars();
  const int32_t node_start = flow.spans[size_t(k0)].start, node_end = flow.spans[size_t(k1)].end();
  const int64_t old_length = int64_t(now.length) - int64_t(inserted.length) + removed;
  if (flow.spans[size_t(k0)].node_offset != 0 || node_end - node_start != old_length ||
      int64_t(offset) + removed > old_length)
    return false;
  for (char16_t c : inserted)
    if (c == u'\r' || c == u'\\') return false;

  // The hard line the edit falls in, before the edit.
  const int32_t at = node_start + offset;
  int32_t line_start = at;
  while (line_start > node_start && !ends_hard_line(flow, line_start - 1)) --line_start;
  if (line_start > 0 && !ends_hard_line(flow, line_start - 1)) return false;
  int32_t last = at + removed;
  while (last < node_end && !ends_hard_line(flow, last)) ++last;
  if (last >= node_end) return false;  // the node's last line: no forced break closes it here
  const int32_t old_end = last + 1;
  const int32_t delta = int32_t(inserted.length) - removed;
  const int32_t new_end = old_end + delta;
  size_t ka = 0, kb = 0;
  if (!whole_spans(flow.spans, line_start, old_end, ka, kb)) return false;

  // The piece analysed again: the hard line with the characters around it in the node. Outside
  // the inserted characters the node must read as the flow does.
  const int32_t from = line_start > node_start ? line_start - 1 : line_start;
  const int32_t to = std::min<int32_t>(node_start + int32_t(now.length), new_end + 1);
  for (int32_t i = from; i < to; ++i) {
    if (i >= at && i < at + int32_t(inserted.length)) continue;
    const int32_t old_i = i < at ? i : i - delta;
    if (now.start[i - node_start] != flow.char_at(old_i)) return false;
  }
  tool::handle<text_flow> held(new text_flow());
  text_flow& piece = *held;
  piece.text.append(now.start + (from - node_start), size_t(to - from));
  piece.spans.push(text_span::for_run(node, 0, to - from, from - node_start, 0));
  if (!analyze_gathered_flow(v, block, piece)) return false;
  const int32_t a = line_start - from, b = new_end - from;
  size_t pa = 0, pb = 0;
  if (!whole_spans(piece.spans, a, b, pa, pb) || piece.breaks.size() != piece.text.size() ||
      piece.cluster_map.size() != piece.text.size())
    return false;
  for (size_t i = pa; i < pb; ++i)
    if (piece.spans[i].level() != 0 || piece.spans[i].marks) return false;
  const int32_t g0 = flow.spans[ka].first_glyph, g1 = glyph_end(flow.spans[kb - 1]);
  const int32_t h0 = piece.spans[pa].first_glyph, h1 = glyph_end(piece.spans[pb - 1]);
  if (g1 < g0 || h1 < h0 || size_t(g1) > glyphs || size_t(h1) > piece.glyph_indices.size()) return false;
  const int32_t glyph_delta = (h1 - h0) - (g1 - g0);

  // Cluster maps are relative to their span's first glyph: the piece's are taken as they are.
  splice(flow.text, size_t(at), size_t(removed), inserted.start, inserted.length);
  splice(flow.breaks, size_t(line_start), size_t(old_end - line_start), piece.breaks.head() + a, size_t(b - a));
  splice(flow.cluster_map, size_t(line_start), size_t(old_end - line_start), piece.cluster_map.head() + a,
         size_t(b - a));
  const size_t old_glyphs = size_t(g1 - g0), new_glyphs = size_t(h1 - h0);
  splice(flow.glyph_indices, size_t(g0), old_glyphs, piece.glyph_indices.head() + h0, new_glyphs);
  splice(flow.advances, size_t(g0), old_glyphs, piece.advances.head() + h0, new_glyphs);
  splice(flow.glyph_offsets, size_t(g0), old_glyphs, piece.glyph_offsets.head() + h0, new_glyphs);
  splice(flow.line_advances, size_t(g0), old_glyphs, piece.advances.head() + h0, new_glyphs);

  // The spans: the piece's in place of the hard line's, the later ones moved.
  auto placed = [&](const text_span& from_piece) {
    text_span s = from_piece;
    s.start += line_start - a;
    s.first_glyph += g0 - h0;
    s.node_offset = s.start - node_start;
    return s;
  };
  auto move_on = [&](text_span& s) {
    s.start += delta;
    s.first_glyph += glyph_delta;
    if (s.node.ptr() == node) s.node_offset += delta;
  };
  const bool own = flow.spans.holders() == 1;
  if (own && pb - pa == kb - ka) {
    // As many spans as before: written over in place.
    for (size_t i = 0; i < pb - pa; ++i) flow.spans[ka + i] = placed(piece.spans[pa + i]);
    for (size_t i = kb; i < flow.spans.size(); ++i) move_on(flow.spans[i]);
    return finish_edit(v, block, flow, line_start, old_end, new_end, delta, g0, g1, int32_t(new_glyphs), out);
  }
  tool::array<text_span> spans;
  spans.reserve(flow.spans.size() - (kb - ka) + (pb - pa));
  auto take = [&](text_span& s) { own ? spans.push(std::move(s)) : spans.push(s); };
  for (size_t i = 0; i < ka; ++i) take(flow.spans[i]);
  for (size_t i = pa; i < pb; ++i) spans.push(placed(piece.spans[i]));
  for (size_t i = kb; i < flow.spans.size(); ++i) {
    move_on(flow.spans[i]);
    take(flow.spans[i]);
  }
  flow.spans = std::move(spans);
  return finish_edit(v, block, flow, line_start, old_end, new_end, delta, g0, g1, int32_t(new_glyphs), out);
}

namespace {

// Measures the edited hard line's widths again, moves the later ones and records the edit.
bool finish_edit(html::view* v, html::element* block, text_flow& flow, int32_t line_start, int32_t old_end,
                 int32_t new_end, int32_t delta, int32_t g0, int32_t g1, int32_t new_glyphs, flow_edit& out) {
  // The hard lines' widths: the edited line's measured again, the later ones moved.
  std::vector<hard_line_width>& hard = flow.hard_lines;
  auto first = std::lower_bound(hard.begin(), hard.end(), line_start,
                                [](const hard_line_width& h, int32_t s) { return h.start < s; });
  if (first == hard.end() || first->start != line_start) {
    hard.clear();  // not measured in step with the text: the next measure walks it all
  } else {
    auto past = std::lower_bound(first, hard.end(), old_end, [](const hard_line_width& h, int32_t s) { return h.start < s; });
    for (auto it = past; it != hard.end(); ++it) it->start += delta;
    std::vector<hard_line_width> again;
    flow.measure_hard_lines(v, block, line_start, new_end, again);
    const auto index = first - hard.begin();
    hard.erase(first, past);
    hard.insert(hard.begin() + index, again.begin(), again.end());
  }

  out.line_start = line_start;
  out.old_line_end = old_end;
  out.new_line_end = new_end;
  out.glyph_start = g0;
  out.old_glyph_end = g1;
  out.new_glyph_end = g0 + new_glyphs;
  return true;
}

}  // namespace

bool relayout_edited_lines(html::view* v, html::element* block, text_flow& flow, const flow_edit& edit,
                           int32_t old_width, int32_t& content_height) {
  content_height = 0;
  if (!v || !block || flow.layout_busy || flow.lines.is_empty() || flow.hard_lines.empty() || flow.boxes_follow_height)
    return false;
  // Without floats beside them every line has the block's content span.
  if (html::floats_ctx* ctx = html::floats_ctx::of(v->float_root_for(block), false); ctx && ctx->has_floats())
    return false;
  const bool same_width = old_width == flow.client_width;
  if (!same_width) {
    // Only a line that starts at the left edge keeps its runs at another width.
    const html::style* s = block->current_style();
    const int align = s ? used_text_align(*s) : 0;
    if (!s || align == align_center || align == align_right || align == align_justify) return false;
  }
  const int32_t fits = std::min(old_width, flow.client_width);

  // The old lines and runs wait aside; each hard line takes its old ones back, moved, or is
  // broken into lines again.
  std::vector<line> old_lines(flow.lines.begin(), flow.lines.end());
  std::vector<glyph_run> old_runs;
  old_runs.reserve(flow.runs.size());
  const bool own_runs = flow.runs.holders() == 1;
  for (glyph_run& r : flow.runs) own_runs ? old_runs.push_back(std::move(r)) : old_runs.push_back(r);
  flow.runs = tool::array<glyph_run>();
  flow.lines = tool::array<line>();
  flow.runs.reserve(old_runs.size() + 16);
  flow.lines.reserve(old_lines.size() + 16);

  byte_scope guard(flow.layout_busy);
  flow.reset_tab_columns();
  const int32_t delta = edit.char_delta(), glyph_delta = edit.glyph_delta();
  const int32_t length = int32_t(flow.text.size());
  int64_t y = int64_t(flow.inner_border[1]) + flow.inner_padding[1];
  size_t ol = 0, orun = 0;  // the next old line and run not yet taken or passed
  const std::vector<hard_line_width>& hard = flow.hard_lines;
  for (size_t h = 0; h < hard.size(); ++h) {
    const int32_t start = hard[h].start, end = h + 1 < hard.size() ? hard[h + 1].start : length;
    const bool edited = start >= edit.line_start && start < edit.new_line_end;
    const int32_t shift = start >= edit.new_line_end ? delta : 0;
    const int32_t old_start = start - shift, old_end = end - shift;
    while (ol < old_lines.size() && old_lines[ol].text_start < old_start) ++ol;
    size_t past = ol;
    while (past < old_lines.size() && old_lines[past].text_start < old_end) ++past;
    bool keep = !edited && past > ol && old_lines[ol].text_start == old_start && old_lines[past - 1].text_end == old_end;
    if (keep && !same_width)
      keep = start > 0 && past == ol + 1 && hard[h].need + 1 <= double(fits);
    while (orun < old_runs.size() && old_runs[orun].line < int32_t(ol)) ++orun;
    if (!keep) {
      cursor at;
      flow.seek(at, start);
      y = flow.break_lines(v, block, at, y, end);
      ol = past;
      continue;
    }
    const int64_t moved = y - old_lines[ol].y;
    for (size_t k = ol; k < past; ++k) {
      line l = old_lines[k];
      const int32_t index = int32_t(flow.lines.size());
      l.y = int32_t(std::clamp<int64_t>(l.y + moved, INT32_MIN, INT32_MAX));
      l.text_start += shift;
      l.text_end += shift;
      l.first_run = l.last_run = 0;
      bool any = false;
      for (; orun < old_runs.size() && old_runs[orun].line == int32_t(k); ++orun) {
        glyph_run& r = old_runs[orun];
        r.line = index;
        if (shift) r.first_glyph += glyph_delta;
        const int32_t at = int32_t(flow.runs.push(std::move(r)));
        if (!any) l.first_run = at;
        l.last_run = at;
        any = true;
      }
      flow.lines.push(l);
      y = int64_t(l.y) + l.height;
    }
    ol = past;
  }
  if (flow.lines.is_empty() || flow.lines.last().text_end != length) return false;
  content_height = int32_t(std::clamp<int64_t>(y + flow.inner_border[3] + flow.inner_padding[3], INT32_MIN, INT32_MAX));
  return true;
}

}  // namespace html::tflow
