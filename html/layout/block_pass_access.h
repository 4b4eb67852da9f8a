// What the block passes (flow, height, intrinsic widths, fitting, baselines) read the same way:
// an element's used style, its own layout data (never the shared default record), sums saturated
// into i32 and 16 bits, and the test that leaves a child out of a pass.
#pragma once

#include <algorithm>
#include <cstdint>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"

namespace html::block_pass {

inline const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }

// The element's layout data when it has one of its own; null for the shared default record.
inline html::layout_data* own_data(html::element* e) {
  html::layout_data* d = e ? e->ldata.ptr() : nullptr;
  return d && !d->is_shared_default() ? d : nullptr;
}

inline int32_t sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
inline int16_t sat16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

// A child no pass looks at: display not set or none, or visibility "none".
inline bool skipped(const html::style& s) {
  return !is_set(s.display) || s.display == display_none || enum_value(s.visibility) == visibility_none;
}

}  // namespace html::block_pass
