// html::layout_data: the layout cache of an element. Every element starts with the one shared
// default record; a layout class installs its own record when it re-types the element. The base
// record measures nothing and answers element siblings for the layout order.
#pragma once

#include "html/dom/dom_types.h"
#include "tool/pinnable_resource.h"

namespace html {

class layout_data : public tool::pinnable_resource {
 public:
  // The record every element that is not laid out points to; it lives for the process.
  static layout_data* shared_default();

  tool::chars type_name() const override { return tool::chars("html::layout_data"); }

  // The element lets go of this record (final release, unbind, destruction).
  virtual void let_go(html::element* owner);
  // Drops the measured state.
  virtual void drop_measured() {}
  // Drops the cached layout children of a block.
  virtual void drop_layout_children() {}
  // Drops the cached list of positioned descendants.
  virtual void drop_positioned_cache() {}
  // True while the laid-out sizes are valid.
  virtual bool is_valid() const { return false; }
  // Next and previous element of a child in layout order: the base answers element siblings.
  virtual html::element* next_in_layout(html::element* child);
  virtual html::element* previous_in_layout(html::element* child);
};

}  // namespace html
