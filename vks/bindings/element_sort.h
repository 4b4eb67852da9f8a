// Sorting the element children of an element in place. Text and comment children keep their
// places: the sorted elements fill the places the element children held, in order. The range is
// clipped to the element children. The order test may run script that changes the children;
// when it did, nothing is reordered.
#pragma once

#include <cstddef>
#include <functional>

namespace html {
class element;
class view;
}  // namespace html

namespace vks {

// Whether a comes before b.
using element_order = std::function<bool(html::element* a, html::element* b)>;

// Sorts element children [first, end) of the parent (indexes over element children only) with
// the quicksort of the Array class (unstable). True when the children were reordered; false for
// an empty range or when the children changed during the order tests. With a view, the parent is
// restyled when a sorted child's style depends on its position, then laid out and repainted.
bool sort_elements(html::element* parent, html::view* v, size_t first, size_t end, const element_order& before);

}  // namespace vks
