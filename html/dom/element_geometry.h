// Element geometry helpers that are not operations of the element's class table: the in-flow
// containing block, the positioning container worked out afresh, the registration of a
// positioned element with its container, the place of a descendant among an ancestor's children,
// and the point mapping through a matrix.
#pragma once

#include "gool/affine.h"
#include "gool/geom.h"
#include "html/dom/dom_types.h"

namespace html {

// The element that holds the element in normal flow: a float's block-formatting ancestor, else the
// first ancestor that is not an inline inside a text block, a table row or row-like.
html::element* containing_block_in_flow(html::view* v, html::element* e);
// The ancestor that positions the element by its insets, ignoring the stored link: a popup's view
// root, a fixed element's document, else the first ancestor that is positioned, transformed,
// scrolling, a document or a popup, or that has no parent of its own.
html::element* find_positioning_container(html::view* v, html::element* e);
// Lists the element with its positioning container when that list does not hold it yet (leaving
// the previous container's list); answers the stored container, which may be null.
html::element* register_positioned(html::view* v, html::element* e);
// The descendant's place in the ancestor's content coordinates: the layout positions summed up the
// chain below the ancestor. A row adds nothing when reached from a cell, whose position is its row
// group's already.
gool::geom::point_t<int> layout_offset_within(html::view* v, html::element* e, html::element* ancestor);
// The element's hit test: the point (in the element's box coordinates) is mapped through the
// element's transform in place; answers the element, a positioned descendant under the point, or
// null. A singular transform hits nothing.
html::element* hit_test_element(html::view* v, html::element* e, gool::geom::point_t<int>& pt, bool strict);
// The point through the matrix and back, truncated and saturated to i32. A singular matrix or a
// non-finite result leaves the point unchanged (view_to_local) and answers false.
gool::geom::point_t<int> apply_matrix(const gool::affine& m, gool::geom::point_t<int> pt);
bool invert_matrix_point(const gool::affine& m, gool::geom::point_t<int>& pt);

}  // namespace html
