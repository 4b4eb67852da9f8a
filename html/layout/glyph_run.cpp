// Measuring and cutting laid-out glyph runs, and the atomic inline element a run stands for.
#include "html/dom/element.h"
#include "html/layout/text_flow.h"

#include <memory>

namespace html::tflow {

namespace {
// The run's advances as placed on its line, clamped to the flow's array.
tool::slice<float> run_advances(const text_flow& flow, const glyph_run& run) {
  size_t n = flow.line_advances.size();
  size_t start = run.first_glyph < 0 ? 0 : size_t(run.first_glyph);
  if (start > n) start = n;
  size_t count = run.glyph_count < 0 ? 0 : size_t(run.glyph_count);
  if (count > n - start) count = n - start;
  return tool::slice<float>(n ? flow.line_advances.head() + start : nullptr, count);
}
}  // namespace

html::element* glyph_run::element() const {
  html::node* n = node.ptr();
  if (!n) return nullptr;
  if (n->is_element()) return static_cast<html::element*>(n);
  return n->parent();
}

html::element* glyph_run::inline_element(html::view* v) const {
  html::node* n = node.ptr();
  if (glyph_count != 1 || !n || !n->is_element()) return nullptr;
  auto* e = static_cast<html::element*>(n);
  return is_atomic_inline(v, e) ? e : nullptr;
}

void glyph_run::width(const text_flow& flow, float& left, float& right) const {
  float s = 0;
  tool::slice<float> adv = run_advances(flow, *this);
  for (size_t i = 0; i < adv.length; ++i) s += adv.start[i];
  if (is_rtl()) {
    left = x - s;
    right = x;
  } else {
    left = x;
    right = x + s;
  }
}

float glyph_run::cut_at(const text_flow& flow, float at, bool keep_first) {
  tool::slice<float> adv = run_advances(flow, *this);
  float edge = 0;
  float answer = -1;
  for (size_t i = 0; i < adv.length; ++i) {
    float right = edge + adv.start[i];
    if (right > at && !(keep_first && i == 0)) {
      glyph_count = int32_t(i);
      answer = edge;
      break;
    }
    edge = right;
  }
  if (answer < 0) answer = edge;
  return (is_rtl() ? -answer : answer) + x;
}

void destroy_glyph_runs(glyph_run* first, size_t count) { std::destroy_n(first, count); }

}  // namespace html::tflow
