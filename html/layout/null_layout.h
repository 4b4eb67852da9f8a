// html::null_layout_class: the layout class (kind 14) of an element that lays out nothing: its
// width pass keeps the width and answers no height, and its children are never laid out.
#pragma once

#include "html/dom/block.h"

namespace html {

class null_layout_class : public block_class {
 public:
  static const null_layout_class& instance();

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
  bool hit_test(html::element* self, html::view* v, gool::geom::point_t<int> pt, bool strict) const override;
  int layout_width(html::element* self, html::view* v, int width) const override;
  int layout_height(html::element* self, html::view* v, int height) const override;
};

// Re-types the element as a null layout with a fresh, empty block layout data; an element that
// already is one keeps its record. Answers the element's layout data.
html::layout_data* make_null_layout(html::view* v, html::element* e);

}  // namespace html
