// The block class objects: their type tags and names, the block answers of the kind tests, and
// the block additions, which layout fills.
#include "html/dom/block.h"

namespace html {

namespace {
const char block_tag = 0;
const char block_vertical_tag = 0;
}  // namespace

const block_class& block_class::instance() {
  static const block_class cls;
  return cls;
}

const block_class* block_class::of(const html::element* e) { return e ? dynamic_cast<const block_class*>(e->ops()) : nullptr; }

const void* block_class::type_tag(node*) const { return &block_tag; }
bool block_class::is_kind(node* self, const void* tag) const { return tag == &block_tag || element_class::is_kind(self, tag); }
tool::chars block_class::type_name(node*) const { return tool::chars("block"); }
bool block_class::is_block(html::element*) const { return true; }
bool block_class::is_block_container(html::element*) const { return true; }
int block_class::layout_kind(html::element*) const { return 0; }

// Extension points: layout children, hit testing and painting of blocks (layout, painting).
html::element* block_class::layout_child_at(html::element*, html::view*, gool::geom::point_t<int>, bool) const { return nullptr; }
void block_class::draw_positioned(html::element*, html::view*, gool::graphics*, gool::geom::point_t<int>, bool) const {}

const block_vertical_class& block_vertical_class::instance() {
  static const block_vertical_class cls;
  return cls;
}

const void* block_vertical_class::type_tag(node*) const { return &block_vertical_tag; }
bool block_vertical_class::is_kind(node* self, const void* tag) const { return tag == &block_vertical_tag || block_class::is_kind(self, tag); }
tool::chars block_vertical_class::type_name(node*) const { return tool::chars("block_vertical"); }
int block_vertical_class::layout_kind(html::element*) const { return 1; }

}  // namespace html
