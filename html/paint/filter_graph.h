// html::build_filter_graph: a `filter` (or `backdrop-filter`) list turned into effect calls on a
// filter graph builder, one call per filter function, in list order.
#pragma once

#include "tool/slice.h"
#include "tool/value.h"

namespace gool {
class filter_graph_builder;
}

namespace html {

class element;
class view;

// Functions are matched by exact name; other items and other names are skipped. Lengths resolve
// for the view and the element (either may be null). Every radius handed over lies in 0…1000,
// every offset and spread within ±(2^25 − 1) pixels, every amount is finite. False when a
// "drop-shadow" has arguments it cannot take (a fifth length, a second colour, anything else);
// nothing after it is added then.
bool build_filter_graph(html::view* v, html::element* e, tool::slice<tool::value> items,
                        gool::filter_graph_builder& builder);

}  // namespace html
