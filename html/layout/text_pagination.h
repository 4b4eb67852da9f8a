// Print pagination: an element placed on a page band or reporting where the page must end (a
// text block by its lines), the page marks cleared before the next pass, and the page ranges of
// a laid-out element. Bands and cuts are vertical extents in document coordinates, bottom
// included; a cut whose bottom lies above its top is empty.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "html/dom/dom_types.h"

namespace html {

struct page_band {
  int32_t top = 0, bottom = -1;
};

// Places the element on the page (answers 1 for the element itself or the number of its children
// or lines placed) or reports a break through the cut; a text block paginates its lines.
int32_t page_break(html::view* v, html::element* e, page_band band, page_band& cut, int32_t& count, int32_t page);
// Clears the page marks of the element, its layout children (and a text block's lines), recursively.
void reset_marks(html::view* v, html::element* e);
// The pages of the element's content at the page height: {first, last} rows each, at most 1,000;
// {0, page height - 1} when none was made.
int32_t page_breaks(html::view* v, html::element* e, int32_t page_height,
                    std::vector<std::pair<int32_t, int32_t>>& out);

}  // namespace html
