// html::block_stack_class: the layout class of a stack (flow "stack"): every in-flow child is
// sized and aligned on its own against the whole content area, the stack is as high as its
// tallest child, and children paint and hit-test in stacking order: z-index (negative as 0)
// first, document order second.
#pragma once

#include "html/dom/block.h"

namespace html {

class block_stack_class : public block_class {
 public:
  static const block_stack_class& instance();

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
  int layout_width(html::element* self, html::view* v, int width) const override;
  int layout_height(html::element* self, html::view* v, int height) const override;
  void paint_content(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> at,
                     bool clip) const override;
  // The topmost child that answers the point (content coordinates), or null.
  html::element* child_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt,
                                bool exact) const override;

  // Sorts the layout children by the pair (max(z-index, 0), index among the parent's children),
  // stably: no key arithmetic, so any z-index and any number of children keep their order.
  static void sort_by_z(html::view* v, html::element* self);
};

}  // namespace html
