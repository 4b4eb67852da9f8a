// The search over a block's layout children stacked top to bottom: the first child whose hit box
// reaches a given y, by bisection, and the tests that make a child take part in painting and hit
// testing of the normal flow (displayed, not floated, not positioned, not in a popup window, not
// airborne).
#pragma once

#include <cstdint>

#include "html/dom/dom_types.h"
#include "tool/array.h"
#include "tool/handle.h"

namespace html {

using layout_list = tool::array<tool::handle<html::element>>;

// True for a child of the normal flow: displayed, not floated, not positioned, not shown in a
// popup window of its own and not taken out of the flow by the view (airborne).
bool in_normal_flow(html::view* v, html::element* child);

struct child_search {
  int index = -1;                  // the first child whose hit box bottom is at or below y; -1: none
  html::element* under = nullptr;  // a probed child whose hit box spans y
};

// Bisects the children (y in the block's content coordinates, where children are placed). Only
// children of the normal flow are probed.
child_search first_child_reaching(html::view* v, const layout_list& children, int32_t y);

}  // namespace html
