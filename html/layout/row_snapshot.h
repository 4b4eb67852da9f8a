// A snapshot of a range of a container's layout children for one pass (a nested pass may
// re-group the list), optionally reversed for right-to-left rows. Sixteen handles are held
// without allocating.
#pragma once

#include <algorithm>
#include <cstddef>

#include "html/dom/element.h"
#include "tool/array.h"
#include "tool/handle.h"

namespace html {

struct row_snapshot {
  static constexpr int inline_count = 16;
  tool::handle<html::element> small[inline_count];
  tool::array<tool::handle<html::element>> large;
  int count = 0;

  // The entries first <= i < end of the list (clamped), last first when `reversed`.
  row_snapshot(const tool::array<tool::handle<html::element>>& list, size_t first, size_t end, bool reversed) {
    end = std::min(end, list.size());
    count = first < end ? int(end - first) : 0;
    if (count > inline_count) large.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
      const tool::handle<html::element>& h = list[reversed ? end - 1 - size_t(i) : first + size_t(i)];
      if (count > inline_count)
        large.push(h);
      else
        small[i] = h;
    }
  }
  row_snapshot(const row_snapshot&) = delete;
  row_snapshot& operator=(const row_snapshot&) = delete;
  html::element* operator[](int i) const { return count > inline_count ? large[size_t(i)].ptr() : small[i].ptr(); }
};

}  // namespace html
