// The runs of a wrapping container read as one axis of a table: each run (a row of the wrapping
// row, a column of the wrapping column) is a {first, last} range of the layout children. The two
// containers answer the same tabular queries transposed: along a run its children, across the
// runs the child at one offset of every run long enough, and the union of the margin boxes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "html/dom/dom_types.h"
#include "html/dom/element.h"

namespace html::flow_runs {

using children = tool::array<tool::handle<html::element>>;

// The number of children of the longest run.
template <typename Run>
int longest(const std::vector<Run>& runs) {
  int most = 0;
  for (const Run& r : runs) most = std::max(most, r.last - r.first + 1);
  return most;
}

// The child at first + offset of the run; null outside the runs, past the run's own children (a
// short run lends no child of the next one) or past the children.
template <typename Run>
html::element* child_at(const children& list, const std::vector<Run>& runs, int run, int offset) {
  if (run < 0 || size_t(run) >= runs.size() || offset < 0) return nullptr;
  const Run& r = runs[size_t(run)];
  if (offset > int64_t(r.last) - r.first) return nullptr;
  int64_t index = int64_t(r.first) + offset;
  return index < int64_t(list.size()) ? list[size_t(index)].ptr() : nullptr;
}

// The children first..last of the run (a default run {0, −1} has none), after clearing `out`.
template <typename Run>
void along(const children& list, const Run& run, html::element_list& out) {
  out.clear();
  for (int i = std::max(run.first, 0); i <= run.last && i < int(list.size()); ++i) out.push(list[size_t(i)]);
}

// The child first + offset of every run longer than the offset, after clearing `out`.
template <typename Run>
void across(const children& list, const std::vector<Run>& runs, int offset, html::element_list& out) {
  out.clear();
  if (offset < 0) return;
  for (const Run& r : runs)
    if (r.last - r.first + 1 > offset && size_t(r.first + offset) < list.size()) out.push(list[size_t(r.first + offset)]);
}

// The union of the elements' margin boxes on one axis: (left, right), or (top, bottom) when
// vertical; (0, −1) when there is none. False without a view.
bool margin_union(html::view* v, const html::element_list& cells, bool vertical, int32_t& lo, int32_t& hi);

}  // namespace html::flow_runs
