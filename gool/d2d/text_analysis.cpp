// A paragraph's analysis: answers to the analyzer, results split into the runs, the steps over
// each run, and the results left in the text flow.
#include "gool/d2d/text_analysis.h"

#include <algorithm>
#include <vector>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/node.h"
#include "html/layout/text_gathering.h"
#include "pal/text/analysis.h"
#include "pal/text/clusters.h"

namespace d2d {

using html::tflow::text_span;

namespace {
enum : int32_t { white_space_nowrap = 1, white_space_pre = 2, white_space_pre_wrap = 3 };
}

text_analysis::text_analysis(gool::application& a, const html::tflow::run_reader& r)
    : app(a), reader(r) {}

tool::handle<gool::font> text_analysis::font_of(text_span& run) {
  if (!run.font) run.font = reader.properties(run).font;
  return run.font;
}

tool::wchars text_analysis::text_at(uint32_t position) {
  if (position >= text.length) return {};
  return tool::wchars(text.start + position, text.length - position);
}

tool::wchars text_analysis::text_before(uint32_t position) {
  if (position == 0 || position > text.length) return {};
  return tool::wchars(text.start, position);
}

tool::wchars text_analysis::locale_name(uint32_t position, uint32_t& length) {
  length = 0;
  runs.seek(int32_t(std::min<size_t>(position, INT32_MAX)));
  const text_span* r = runs.current_run();
  if (!r) return {};
  locale = tool::wstring(tool::chars(reader.properties(*r).language.c_str()));
  // One answer holds for the rest of the text.
  length = position < text.length ? uint32_t(text.length - position) : 0;
  return locale.view();
}

const number_substitution* text_analysis::number_substitution_at(uint32_t position,
                                                                 uint32_t& length) {
  length = position < text.length ? uint32_t(text.length - position) : 0;
  return nullptr;
}

bool text_analysis::set_line_breakpoints(uint32_t position, uint32_t length,
                                         const uint8_t* bytes) {
  size_t n = breaks.size();
  if (!bytes || position >= n) return true;
  size_t count = std::min<size_t>(length, n - position);
  std::copy(bytes, bytes + count, breaks.head() + position);
  return true;
}

bool text_analysis::each_run_in(uint32_t position, uint32_t length,
                                const std::function<void(text_span&)>& f) {
  int64_t end = std::min<int64_t>(int64_t(position) + length, int64_t(text.length));
  if (int64_t(position) >= end) return true;
  try {
    runs.seek(int32_t(position));
    runs.split(int32_t(position));
    // The cursor now rests on the run that starts the range (or, without one, on run 0).
    int32_t first = runs.current();
    runs.seek(int32_t(end));
    runs.split(int32_t(end));
    for (int32_t i = first; i >= 0; i = runs.next_of(i)) {
      text_span* r = runs.run(i);
      if (!r || r->start >= end) break;
      if (r->end() > int64_t(position)) f(*r);
    }
  } catch (...) {
    return false;
  }
  return true;
}

bool text_analysis::set_script_analysis(uint32_t position, uint32_t length, uint16_t script,
                                        bool no_visual) {
  // A script run never splits a grapheme cluster: both ends of the range move back to the start
  // of the cluster they fall in, so a cluster takes the script of the range it ends in.
  auto cluster_start = [&](uint64_t p) {
    while (p > 0 && p < clusters.size() && !clusters[p]) --p;
    return p;
  };
  uint64_t from = cluster_start(position), to = cluster_start(uint64_t(position) + length);
  if (to <= from) return true;
  position = uint32_t(from);
  length = uint32_t(to - from);
  return each_run_in(position, length, [&](text_span& r) {
    r.script = uint16_t((r.script & ~(text_span::script_mask | text_span::no_visual)) |
                        (script & text_span::script_mask) | (no_visual ? text_span::no_visual : 0));
  });
}

bool text_analysis::set_bidi_level(uint32_t position, uint32_t length, uint8_t,
                                   uint8_t resolved_level) {
  return each_run_in(position, length, [&](text_span& r) {
    r.bidi = uint16_t((r.bidi & ~text_span::level_mask) | (resolved_level & text_span::level_mask));
  });
}

bool text_analysis::set_number_substitution(uint32_t position, uint32_t length,
                                            const number_substitution* substitution) {
  return each_run_in(position, length, [&](text_span& r) {
    if (substitution) r.bidi |= text_span::number_substitution;
  });
}

bool text_analysis::is_inline_element(const text_span& run) const {
  return run.length == 1 && run.start >= 0 && size_t(run.start) < text.length &&
         text.start[run.start] == 0;
}

void text_analysis::keep_together(int32_t start, int32_t length) {
  if (start < 0 || length <= 0 || size_t(start) + size_t(length) > breaks.size()) return;
  uint8_t* b = breaks.head();
  int32_t first = start, last = start + length - 1;
  auto hold_after = [&](int32_t p) {
    if (pal::text::break_after(b[p]) != pal::text::must_break)
      b[p] = pal::text::with_after(b[p], pal::text::may_not_break);
  };
  auto hold_before = [&](int32_t p) {
    if (pal::text::break_before(b[p]) != pal::text::must_break)
      b[p] = pal::text::with_before(b[p], pal::text::may_not_break);
  };
  for (int32_t p = first; p < last; ++p) hold_after(p);
  hold_after(first);
  for (int32_t p = first + 1; p <= last; ++p) hold_before(p);
  hold_before(last);
}

void text_analysis::gather(html::tflow::text_flow& flow, html::element* paragraph,
                           tool::slice<html::node*> nodes) {
  flow.text.clear();
  flow.spans.clear();
  flow.breaks.clear();
  html::tflow::text_span key;
  key.node = paragraph;
  if (paragraph) key.style = paragraph->current_style();
  const html::tflow::run_properties& p = reader.properties(key);
  bool preserve = p.white_space == white_space_pre || p.white_space == white_space_pre_wrap;
  tool::wstring language(tool::chars(p.language.c_str()));
  // Each stretch the emitter appends becomes a run of its node, with its element's style; a
  // stretch that goes on from the last one with the same node and marks lengthens it.
  int32_t last = -1;
  uint16_t last_marks = 0;
  auto append_run = [&](html::node* n, int32_t start, int32_t count, int32_t source,
                        uint16_t marks, bool merge) {
    text_span* prev = last >= 0 ? runs.run(last) : nullptr;
    if (merge && prev && prev->node.ptr() == n && prev->end() == start && last_marks == marks) {
      prev->length += count;
      return;
    }
    last = runs.append(text_span::for_run(n, start, count, source, marks));
    last_marks = marks;
    if (!merge) last = -1;
  };
  html::run_sink add_run = [&](html::node* n, int32_t start, int32_t count, int32_t source,
                               uint16_t marks) { append_run(n, start, count, source, marks, true); };
  html::collect_element_runs(
      reader, paragraph, nodes,
      [&](tool::wchars t, tool::slice<uint16_t> marks, html::node* n) {
        if (t.length == 1 && t.start[0] == 0) {
          append_run(n, int32_t(flow.text.size()), 1, 0, 0, false);
          flow.text.push(char16_t(0));
        } else if (preserve) {
          html::emit_preserved_text(n, t, marks, flow.text, add_run, language.view());
        } else {
          html::emit_collapsed_text(n, t, marks, flow.text, add_run, language.view());
        }
      });
}

bool text_analysis::analyze(text_analyzer& analyzer, html::tflow::text_flow& flow,
                            const html::style* paragraph_style, tool::slice<html::node*> nodes) {
  direction = paragraph_style && paragraph_style->direction == 1 ? 1 : 0;
  flow.spans.clear();
  flow.breaks.clear();

  // A paragraph of nothing but one white-space text node still takes a line: one thin space.
  if (flow.text.is_empty() && nodes.length == 1 && nodes.start[0] && nodes.start[0]->is_text() &&
      nodes.start[0]->is_space()) {
    flow.text.push(u'\x2009');
    text_span s;
    s.start = 0;
    s.length = 1;
    s.node = nodes.start[0];
    if (html::element* e = s.element()) s.style = e->current_style();
    runs.append(s);
  }

  text = flow.text.as_slice();
  if (text.length == 0) return true;
  if (text.length > size_t(INT32_MAX)) return false;
  pal::text::cluster_starts(text.start, text.length, clusters);

  // Runs that must not wrap, as gathered: script and bidi changes split them below, and a
  // split must not open a break inside a nowrap span.
  std::vector<std::pair<int32_t, int32_t>> kept;
  for (int32_t i = runs.size() ? 0 : -1; i >= 0; i = runs.next_of(i)) {
    const text_span& r = runs.at(i);
    int32_t ws = reader.properties(r).white_space;
    if (!is_inline_element(r) && r.style.ptr() != paragraph_style &&
        (ws == white_space_nowrap || ws == white_space_pre))
      kept.emplace_back(r.start, r.length);
  }

  uint32_t n = uint32_t(text.length);
  breaks.size(ptrdiff_t(n));
  if (!analyzer.analyze_line_breakpoints(*this, 0, n, *this) ||
      !analyzer.analyze_bidi(*this, 0, n, *this) || !analyzer.analyze_script(*this, 0, n, *this))
    return false;

  for (auto [start, length] : kept) keep_together(start, length);

  std::vector<int32_t> order;
  for (int32_t i = runs.size() ? 0 : -1; i >= 0; i = runs.next_of(i)) order.push_back(i);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    text_span* r = runs.run(*it);
    if (is_inline_element(*r)) {
      // An inline element: its own font, and shaped though it shows nothing of itself.
      r->font = reader.properties(*r).font;
      r->script &= uint16_t(~text_span::no_visual);
      continue;
    }
    fall_back(*it);
  }

  flow.breaks = breaks;
  for (int32_t i = runs.size() ? 0 : -1; i >= 0; i = runs.next_of(i)) flow.spans.push(runs.at(i));
  return true;
}

}  // namespace d2d
