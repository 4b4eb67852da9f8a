// html::layout_data: the layout cache of an element: the sizes of its last passes, its used
// insets, float context, positioned children, cached transform, scroll bars and list marker.
// Every element starts with the one shared default record, which is never written; a layout class
// installs a record of its own when it re-types the element.
#pragma once

#include <cstdint>

#include "gool/affine.h"
#include "gool/geom.h"
#include "html/dom/dom_types.h"
#include "html/layout/positioned_list.h"
#include "html/layout/scrollbar.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/pinnable_resource.h"

namespace html {



// The element's transform matrix, kept in its layout data once made.
class transform_record : public tool::resource {
 public:
  explicit transform_record(const gool::affine& m) : matrix(m) {}
  gool::affine matrix;
};

class layout_data : public tool::pinnable_resource {
 public:
  static constexpr int32_t not_set = int32_t(0x80000000u);

  layout_data() = default;
  ~layout_data() override;
  layout_data(const layout_data&) = delete;
  layout_data& operator=(const layout_data&) = delete;

  // The record every element that is not laid out points to; it lives for the process.
  static layout_data* shared_default();
  // True for the shared default record (which holds nothing and is never written).
  bool is_shared_default() const { return this == shared_default(); }

  tool::chars type_name() const override { return tool::chars("layout_data"); }

  // ---- Virtual operations
  // Clears the valid flag, invalidates the sizes and drops the cached list marker.
  virtual void reset(html::view* v);
  // The four content sizes become "not set".
  virtual void invalidate_sizes();
  // "Not set" while any content size is unknown; else the width-height pair as one word: the
  // compared width (or the compared height when the width matches the client width) rounded down
  // to a multiple of 256, plus 1 when both compared values match the client size.
  virtual int32_t state_key() const;
  // Appends a layout child; the base record holds no list.
  virtual void append_child(html::view* v, html::element* owner, html::element* child);
  // Next and previous element of a child in layout order: the base answers element siblings.
  virtual html::element* next_layout_sibling(html::element* child);
  virtual html::element* previous_layout_sibling(html::element* child);
  // The element lets go of this record (final release, unbind, destruction).
  virtual void let_go(html::element* owner);
  // Drops the cached layout children of a block.
  virtual void drop_layout_children() {}
  // Drops the cached list of positioned descendants.
  virtual void drop_positioned_cache() {}
  // The layout list of a container; null for records without one.
  virtual const tool::array<tool::handle<html::element>>* layout_children() const { return nullptr; }

  // True while the record is the product of a finished layout factory run.
  bool is_valid() const { return valid; }
  void set_valid(bool v) { valid = v; }

  // Clears each positioned child's link back, last to first, and drops the list.
  void clear_positioned();

  // ---- Fields, in record order
  int32_t width = 0, height = 0;  // content size of the last width and height passes
  int32_t x = 0, y = 0;           // the box's position in its layout parent
  int32_t spare_a = not_set, spare_b = not_set;  // kept for the layout classes
  int32_t content_offset_x = 0, content_offset_y = 0;
  int32_t min_content_width = not_set, min_content_height = not_set;
  int32_t max_content_width = not_set, max_content_height = not_set;
  int32_t extent_width = not_set, extent_height = not_set;  // laid-out content, the scroll range
  int32_t baseline = not_set;                               // first baseline from the content top
  int32_t client_width = 0, client_height = 0;              // visible content after scroll bars
  int32_t compared_width = 0, compared_height = 0;          // compared with the client size
  int16_t outer_border[4] = {0, 0, 0, 0};  // left, top, right, bottom: outside the used size
  int16_t inner_border[4] = {0, 0, 0, 0};  // inside the used size (border-box sizing)
  int32_t outer_padding[4] = {0, 0, 0, 0};
  int32_t inner_padding[4] = {0, 0, 0, 0};
  int32_t margin[4] = {0, 0, 0, 0};
  gool::geom::rect_t<int> content_image{0, 0, -1, -1};  // relative to the content box
  tool::handle<tool::resource> float_context;
  tool::handle<html::positioned_list> positioned;  // made on the first registration
  tool::handle<transform_record> transform;
  tool::handle<html::scrollbar> vbar, hbar;
  int32_t hpos = 0, vpos = 0;  // scroll position on an axis without a bar
  uint32_t scroll_state = 0;   // scroll_laid_out: the bars' rectangles are valid
  tool::handle<tool::resource> list_marker;
  bool valid = false;
  int32_t spare_c = 0;
  // Print pagination: the first and the last page that holds part of the element (0 = none).
  uint16_t first_page = 0, last_page = 0;

  enum : uint32_t { scroll_laid_out = 1 };
};

}  // namespace html
