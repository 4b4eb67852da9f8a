// Line metrics and layout utilities every element answers from its children: whether a child
// takes part in line layout, list item numbers, subtree preparation and the deferred measuring
// of heavy scroll containers. The element's own first baseline, last line and inline box metrics are element
// operations (line_metrics.cpp).
#pragma once

#include <cstdint>

#include "html/dom/dom_types.h"

namespace html {

// False for an element not displayed, collapsed or hidden (visibility collapse or none), out of
// flow or shown as a popup.
bool is_in_flow_for_baseline(html::view* v, html::element* e);
// The ordinal of a list item: the parent's "start" (default 1) counted on through the previous
// list items of the same list-style-type, or an earlier item's "value" plus the items after it.
// Saturates at the ends of the i32 range.
int32_t list_item_number(html::element* e);
// Styles every element of the subtree in layout order and installs its layout class, parents
// before children; no recursion, whatever the depth.
void prepare_for_measuring(html::view* v, html::element* root);
// Defers the measuring of heavy scroll containers within three levels: true when one was marked;
// otherwise the element's style is reset and an update requested (false).
bool defer_or_restyle(html::element* e, html::view* v);

}  // namespace html
