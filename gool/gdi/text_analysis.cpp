// The GDI+ backend's paragraph analysis: gathering, items, breakpoints, the per-run pass with
// fallback fonts, and shaping through the Uniscribe stand-in.
#include "gool/gdi/text_analysis.h"

#include "gool/gdi/application.h"

#include <algorithm>
#include <cstdio>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/node.h"
#include "html/dom/text.h"
#include "html/layout/text_gathering.h"
#include "pal/text/analysis.h"
#include "tool/error.h"
#include "tool/unicode.h"

namespace gdi {

using html::tflow::text_span;
namespace usp = pal::uniscribe;
namespace pt = pal::text;

namespace {

enum : int32_t { white_space_normal = 0, white_space_nowrap = 1, white_space_pre = 2,
                 white_space_pre_wrap = 3 };

uint8_t hold(uint8_t b, bool after) {
  // may-not-break unless it is must-break
  if (after) return pt::break_after(b) == pt::must_break ? b : pt::with_after(b, pt::may_not_break);
  return pt::break_before(b) == pt::must_break ? b : pt::with_before(b, pt::may_not_break);
}

}  // namespace

text_analysis::text_analysis(gool::application& a, const html::tflow::run_reader& r)
    : app(a), reader(r) {}

void text_analysis::check(usp::hresult hr) {
  if (hr >= 0) return;
  if (hr == usp::e_invalidarg) throw tool::error("invalid arg");
  if (hr == usp::e_outofmemory) throw tool::error("out of memory");
  if (hr == usp::usp_e_script_not_in_font) throw tool::error("script not in the font");
  char message[48];
  std::snprintf(message, sizeof message, "text_analysis failure %X", unsigned(hr));
  throw tool::error(message);
}

void text_analysis::gather(html::tflow::text_flow& flow, html::element* paragraph,
                           tool::slice<html::node*> nodes) {
  flow.text.clear();
  flow.spans.clear();
  flow.breaks.clear();
  text_span key;
  key.node = paragraph;
  if (paragraph) key.style = paragraph->current_style();
  const html::tflow::run_properties& p = reader.properties(key);
  const bool preserve = p.white_space != white_space_normal && p.white_space != white_space_nowrap;
  tool::wstring language(tool::chars(p.language.c_str()));
  auto add = [&](html::node* n, int32_t start, int32_t count, int32_t source, uint16_t marks) {
    runs.append(text_span::for_run(n, start, count, source, marks));
  };
  html::run_sink sink = [&](html::node* n, int32_t start, int32_t count, int32_t source,
                            uint16_t marks) { add(n, start, count, source, marks); };
  html::collect_element_runs(
      reader, paragraph, nodes, [&](tool::wchars t, tool::slice<uint16_t> marks, html::node* n) {
        if (t.length == 1 && t.start[0] == 0) {
          add(n, int32_t(flow.text.size()), 1, 0, 0);
          flow.text.push(char16_t(0));
        } else if (preserve) {
          html::emit_preserved_text(n, t, marks, flow.text, sink, language.view());
        } else {
          html::emit_collapsed_text(n, t, marks, flow.text, sink, language.view());
        }
      });
  // One empty text node alone still takes a line: one thin space.
  if (flow.text.is_empty() && nodes.length == 1 && nodes.start[0] && nodes.start[0]->is_text() &&
      static_cast<html::text*>(nodes.start[0])->length() == 0) {
    flow.text.push(u'\x2009');
    add(nodes.start[0], 0, 1, 0, 0);
  }
}

bool text_analysis::each_run_in(int32_t position, int32_t length,
                                const std::function<void(text_span&)>& f) {
  const int64_t end = std::min<int64_t>(int64_t(position) + length, int64_t(text.length));
  if (int64_t(position) >= end) return true;
  runs.seek(position);
  runs.split(position);
  const int32_t first = runs.current();
  runs.seek(int32_t(end));
  runs.split(int32_t(end));
  for (int32_t i = first; i >= 0; i = runs.next_of(i)) {
    text_span* r = runs.run(i);
    if (!r || r->start >= end) break;
    if (r->end() > position) f(*r);
  }
  return true;
}

bool text_analysis::is_inline_element(const text_span& run) const {
  return run.length == 1 && run.start >= 0 && size_t(run.start) < text.length &&
         text.start[run.start] == 0;
}

void text_analysis::break_items() {
  const int32_t n = int32_t(text.length);
  uint8_t* b = breaks.head();
  std::fill(b, b + n, uint8_t(0x0A));
  std::vector<usp::logical_attributes> attrs;
  for (size_t k = 0; k + 1 < items.size(); ++k) {
    const int32_t s = items[k].char_pos, e = std::min(items[k + 1].char_pos, n);
    if (e <= s) continue;
    attrs.assign(size_t(e - s), {});
    // The character stops are not used here.
    check(usp::script_break(text.start + s, e - s, items[k].a, attrs.data(),
                            usp::break_detail::without_char_stops));
    for (int32_t j = s; j < e; ++j) {
      const uint8_t a = attrs[size_t(j - s)].bits;
      const bool last = j == n - 1;
      auto can_after = [&](int32_t p) {
        if (pt::break_after(b[p]) != pt::must_break) b[p] = pt::with_after(b[p], pt::can_break);
      };
      auto can_before = [&](int32_t p) {
        if (pt::break_before(b[p]) != pt::must_break) b[p] = pt::with_before(b[p], pt::can_break);
      };
      if (text.start[j] == 0x0A && !last) {
        b[j] = pt::with_after(b[j], pt::must_break);
        b[j + 1] = pt::with_before(b[j + 1], pt::must_break);
      }
      if (a & 2) {
        // White space may end a line; a line feed's must-break stays.
        b[j] |= 0x10;
        if (!last) {
          can_after(j);
          can_before(j + 1);
        }
      } else if (a & 9) {
        can_before(j);
        if (j > s) can_after(j - 1);
      }
      if (a & 1) b[j] |= 0x20;
    }
  }
}

void text_analysis::keep_together(int32_t first, int32_t last) {
  uint8_t* b = breaks.head();
  for (int32_t p = first + 1; p <= last - 1; ++p) {
    b[p] = hold(b[p], true);
    b[p] = hold(b[p], false);
  }
  b[first] = hold(b[first], true);
  b[last] = hold(b[last], false);
}

bool text_analysis::fallback_for(const tool::handle<gool::font>& base, tool::wchars language,
                                 uint32_t c, tool::handle<gool::font>& out) {
  fallback& f = fallbacks[{base.ptr(), c}];
  if (!f.base || f.language.view() != language) {
    f.base = base;
    f.language = tool::wstring(language);
    f.font = nullptr;
    const tool::wstring family = base->family();
    f.found = app.find_fallback_font(f.font, family.view(), base, language, 0, c) && f.font;
  }
  out = f.font;
  return f.found;
}

void text_analysis::fall_back(int32_t index) {
  text_span* r = runs.run(index);
  if (!r) return;
  const html::tflow::run_properties& p = reader.properties(*r);
  // The run's font: the one it holds, else its style's.
  if (!r->font) r->font = p.font;
  tool::handle<gool::font> base = r->font;
  if (!base) return;
  tool::wstring language;
  bool have_language = false;
  const int32_t end = std::min<int32_t>(r->end(), int32_t(text.length));
  int32_t i = r->start;
  auto code_point = [&](int32_t p, int32_t& next) {
    uint32_t c = text.start[p];
    next = p + 1;
    if (c >= 0xD800 && c < 0xDC00 && p + 1 < end && text.start[p + 1] >= 0xDC00 &&
        text.start[p + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text.start[p + 1] - 0xDC00);
      next = p + 2;
    }
    return c;
  };
  while (i < end) {
    int32_t next = i;
    const uint32_t c = code_point(i, next);
    if (c < 33 || base->has_glyph(c)) {
      i = next;
      continue;
    }
    if (!have_language) {
      language = tool::wstring(tool::chars(p.language.c_str()));
      have_language = true;
    }
    tool::handle<gool::font> g;
    if (!fallback_for(base, language.view(), c, g)) {
      i = next;
      continue;
    }
    // The stretch goes on while the fallback font has the characters.
    int32_t j = next;
    while (j < end) {
      int32_t after = j;
      const uint32_t d = code_point(j, after);
      if (!g->has_glyph(d)) break;
      j = after;
    }
    each_run_in(i, j - i, [&](text_span& s) { s.font = g; });
    i = j;
  }
}

bool text_analysis::analyze(html::tflow::text_flow& flow, const html::style* paragraph_style,
                            tool::wchars language) {
  direction = paragraph_style && paragraph_style->direction == 1 ? 1 : 0;
  text = flow.text.as_slice();
  if (text.length == 0) return true;
  if (text.length > size_t(INT32_MAX / 2)) return false;
  const int32_t n = int32_t(text.length);
  try {
    breaks.size(ptrdiff_t(n));
    control = {};
    control.default_language = uint32_t(language.length);
    state = {};
    state.word = uint16_t(direction ? 1 : 0);
    check(usp::apply_digit_substitution(&control, &state));
    items.assign(size_t(n) + 1, {});
    int count = 0;
    check(usp::itemize(text.start, n, int(items.size()), &control, &state, items.data(), &count));
    items.resize(size_t(count) + 1);
    for (int k = 0; k < count; ++k) {
      const usp::script_analysis a = items[size_t(k)].a;
      each_run_in(items[size_t(k)].char_pos, items[size_t(k) + 1].char_pos - items[size_t(k)].char_pos,
                  [&](text_span& r) {
                    r.script = a.word;
                    r.bidi = uint16_t((r.bidi & ~text_span::level_mask) | (a.state & 0x1F));
                  });
    }
    break_items();
    for (int32_t i = int32_t(runs.size()) - 1; i >= 0; --i) {
      text_span* r = runs.run(i);
      if (!r || r->length <= 0) continue;
      if (is_inline_element(*r)) {
        r->font = reader.properties(*r).font;
        r->script &= uint16_t(~text_span::no_visual);
        continue;
      }
      const int32_t ws = reader.properties(*r).white_space;
      if (r->style.ptr() != paragraph_style && ws != white_space_normal &&
          ws != white_space_pre_wrap && r->end() <= n)
        keep_together(r->start, r->end() - 1);
      fall_back(i);
    }
  } catch (const tool::error&) {
    return false;
  }
  flow.breaks = breaks;
  flow.spans.clear();
  for (int32_t i = runs.size() ? 0 : -1; i >= 0; i = runs.next_of(i)) flow.spans.push(runs.at(i));
  return true;
}

int text_analysis::shape_span(html::tflow::text_flow& flow, text_span& span, int g) {
  const int32_t s = span.start, L = span.length;
  if (L == 1 && flow.text[size_t(s)] == 0) {
    if (html::element* e = span.element()) e->current_style();
    if (flow.glyph_indices.size() < size_t(g) + 1) flow.glyph_indices.size(ptrdiff_t(g) + 1);
    if (flow.advances.size() < size_t(g) + 1) flow.advances.size(ptrdiff_t(g) + 1);
    if (flow.glyph_offsets.size() < size_t(g) + 1) flow.glyph_offsets.size(ptrdiff_t(g) + 1);
    span.first_glyph = g;
    span.glyph_count = 1;
    flow.glyph_indices[size_t(g)] = 0;
    flow.advances[size_t(g)] = reader.properties(span).inline_advance;
    flow.glyph_offsets[size_t(g)] = {};
    flow.cluster_map[size_t(s)] = 0;
    return 1;
  }
  if (span.font.ptr() != current_font.ptr()) {
    current_font = span.font;
    cache = {};
  }
  span.first_glyph = g;
  span.glyph_count = 0;
  if (L == 0) return 0;
  auto* f = dynamic_cast<gdi::font*>(current_font.ptr());
  if (!f || !f->hfont) check(usp::e_invalidarg);
  int b = int(flow.glyph_indices.size()) - g;
  if (b < L) {
    b = L * 3 / 2 + 16;
    flow.glyph_indices.size(ptrdiff_t(g) + b);
  }
  visual.resize(static_cast<size_t>(b));
  usp::script_analysis a{span.script, uint16_t(span.bidi & 0x1F)};
  int count = 0;
  // The shaper answers 16-bit cluster entries; the flow keeps 32-bit ones.
  shaped_clusters.resize(static_cast<size_t>(L));
  check(usp::shape(f->hfont, cache, flow.text.head() + s, L, b, a, flow.glyph_indices.head() + g,
                   shaped_clusters.data(), visual.data(), &count));
  std::copy(shaped_clusters.begin(), shaped_clusters.begin() + L, flow.cluster_map.head() + s);
  if (flow.advances.size() < size_t(g + count)) flow.advances.size(ptrdiff_t(g + count));
  if (flow.glyph_offsets.size() < size_t(g + count)) flow.glyph_offsets.size(ptrdiff_t(g + count));
  advances.resize(static_cast<size_t>(count));
  offsets.resize(static_cast<size_t>(count));
  check(usp::place(f->hfont, cache, flow.glyph_indices.head() + g, count, visual.data(), a,
                   advances.data(), offsets.data()));
  for (int i = 0; i < count; ++i) {
    // Placement gives both advances and offsets in pixels.
    flow.advances[size_t(g + i)] = float(advances[size_t(i)]);
    flow.glyph_offsets[size_t(g + i)] = {float(offsets[size_t(i)].du), float(offsets[size_t(i)].dv)};
  }
  if (span.is_rtl()) {
    // Visual order to text order; each cluster entry becomes its cluster's first glyph in text
    // order, relative to the span.
    std::reverse(flow.glyph_indices.head() + g, flow.glyph_indices.head() + g + count);
    std::reverse(flow.advances.head() + g, flow.advances.head() + g + count);
    std::reverse(flow.glyph_offsets.head() + g, flow.glyph_offsets.head() + g + count);
    uint32_t* clusters = flow.cluster_map.head() + s;
    for (int32_t c = 0; c < L; ++c) clusters[c] = uint32_t(count - 1) - clusters[c];
  }
  if (span.script & text_span::no_visual)
    for (int i = 0; i < count; ++i) flow.advances[size_t(g + i)] = 0;
  span.glyph_count = count;
  return count;
}

void text_analysis::shape(html::tflow::text_flow& flow) {
  const size_t n = flow.text.size();
  if (n == 0) return;
  const size_t a = n * 3 / 2 + 16;
  flow.glyph_indices.size(ptrdiff_t(a));
  flow.glyph_offsets.size(ptrdiff_t(a));
  flow.advances.size(ptrdiff_t(a));
  flow.cluster_map.size(ptrdiff_t(n));
  int g = 0;
  for (size_t i = 0; i < flow.spans.size(); ++i) {
    text_span& span = flow.spans[i];
    span.first_glyph = g;
    span.glyph_count = 0;
    if (span.start < 0 || span.length < 0 || size_t(span.start) + size_t(span.length) > n) continue;
    try {
      g += shape_span(flow, span, g);
    } catch (const tool::error&) {
      // This span keeps no glyphs; the next one follows.
      span.glyph_count = 0;
    }
  }
  flow.glyph_indices.size(ptrdiff_t(g));
  flow.glyph_offsets.size(ptrdiff_t(g));
  flow.advances.size(ptrdiff_t(g));
  flow.line_advances.assign(flow.advances);
}

bool analyze_text(gool::application& app, const html::tflow::run_reader& reader,
                  html::element* paragraph, html::tflow::text_flow& flow,
                  tool::slice<html::node*> nodes) {
  text_analysis analysis(app, reader);
  analysis.gather(flow, paragraph, nodes);
  html::tflow::text_span key;
  key.node = paragraph;
  if (paragraph) key.style = paragraph->current_style();
  const tool::wstring language(tool::chars(reader.properties(key).language.c_str()));
  if (!analysis.analyze(flow, paragraph ? paragraph->current_style() : nullptr, language.view()))
    return false;
  analysis.shape(flow);
  return true;
}

bool application::analyze_paragraph(const html::tflow::run_reader& reader, html::element* paragraph,
                                    html::tflow::text_flow& flow, tool::slice<html::node*> nodes) {
  return analyze_text(*this, reader, paragraph, flow, nodes);
}

}  // namespace gdi
