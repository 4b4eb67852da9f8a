// html::block_layout_data: the layout data of the block classes: the layout list (the element's
// layout children in order: elements, anonymous TEXT wrappers of inline runs), the block's own
// first baseline and the full-height-pass flag.
#pragma once

#include "html/dom/layout_data.h"

namespace html {

class block_layout_data : public layout_data {
 public:
  // Gives every listed node its DOM parent back as layout parent and empties the list.
  void reset(html::view* v) override;
  // Appends the child, makes the owner its layout parent (and its DOM parent when it has none),
  // styles it and makes its layout current.
  void append_child(html::view* v, html::element* owner, html::element* child) override;
  // The list entries after and before the child; a node outside the list (inside an anonymous
  // wrapper) answers its neighbours among its layout parent's children.
  html::element* next_layout_sibling(html::element* child) override;
  html::element* previous_layout_sibling(html::element* child) override;
  void let_go(html::element* owner) override;
  void drop_layout_children() override;
  const tool::array<tool::handle<html::element>>* layout_children() const override { return &list; }

  tool::array<tool::handle<html::element>> list;
  int32_t first_baseline = not_set;
  // The common baseline of a row container's children below its content top; not set without one.
  int32_t row_baseline = not_set;
  bool full_height_pass = false;

 private:
  int index_of(html::element* child) const;
};

// Sets the node's layout parent back to its DOM parent; an anonymous wrapper does so for itself
// and for each node it wraps, and lets go of them.
void restore_layout_parent(html::node* n);

}  // namespace html
