// html::floats_ctx: the floats of one block (their owner): placement beside earlier floats, the
// free span at a height, the lowest height where a width fits, how far down the floats reach,
// and painting and hit testing of the floats. All coordinates are in the owner's content box.
// The layout queries read each float's margin box as it was placed (the boxes move with no
// later change of a wrapper's position); painting, hit testing and float_extent_x/y read the
// layout data as it stands.
#pragma once

#include <cstdint>
#include <vector>

#include "gool/geom.h"
#include "html/dom/dom_types.h"
#include "html/layout/float_span.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/weak.h"

namespace gool {
class graphics;
}

namespace html {

class floats_ctx : public tool::resource {
 public:
  explicit floats_ctx(html::element* owner);
  tool::chars type_name() const override { return tool::chars("floats_ctx"); }

  // The element's float context, made and kept in its layout data when `create` is set; null
  // for an element without a layout data of its own.
  static floats_ctx* of(html::element* e, bool create);
  // Does the element hold the floats of its content? HTML, BODY, FIELDSET and clipping boxes.
  static bool owns_floats(html::view* v, html::element* e);
  // The element itself when it owns its floats, else its nearest layout ancestor that does,
  // else the top of its layout chain.
  static html::element* float_root_of(html::view* v, html::element* e);
  // The element's own content span: its box-sizing box less the insets inside it; empty without
  // a layout data of its own.
  static float_span content_span(html::element* e);
  // The element's content origin in the ancestor's content coordinates, summed up the layout
  // chain; the sum stops at the top of the chain when the ancestor is not on it.
  static gool::geom::point_t<int> offset_in(html::element* e, html::element* ancestor);

  // Limits 0 and owner width − 1; drops the measures of every float's layout ancestors below the
  // owner, so that wrappers of floats are measured again; empties both lists.
  void reset(html::view* v);
  // Whether the owner placed floats in its last layout.
  static bool holds_floats(html::element* owner);
  // Removes the element from the left list, else from the right list.
  void remove(html::element* e);
  // Place one float at y (owner coordinates); its position goes into its layout data.
  void place_left(html::view* v, int32_t y, html::element* e);
  void place_right(html::view* v, int32_t y, html::element* e);
  // The free span in the range as seen by content whose layout parent is `parent`.
  float_span free_span(html::view* v, float_range range, html::element* parent);
  // The lowest y at or below the range's top where a span of at least `width` is free.
  int32_t find_y(html::view* v, float_range range, int32_t width, html::element* parent);
  // 0 without floats, else the lowest margin-box bottom + 1.
  int32_t floats_bottom(html::view* v);
  // The widest extent a float needs, for the owner's intrinsic widths: its margins, borders and
  // paddings plus its width without a containing width (a right float of undetermined width
  // counts 32000); 0 without floats.
  int32_t max_float_width(html::view* v);
  // Paints the floats (left list first) at their positions plus the owner's content origin.
  void draw(html::view* v, gool::graphics* g, gool::geom::point_t<int> origin);
  // The first float (left list first) whose own hit test answers at the point.
  html::element* element_at_point(html::view* v, gool::geom::point_t<int> pt);
  // A float's margin-box extent in owner coordinates.
  float_range float_extent_y(html::element* e);
  float_span float_extent_x(html::element* e);

  bool has_floats() const { return !left.is_empty() || !right.is_empty(); }
  html::element* owner_element() const { return owner.ptr(); }

  tool::array<tool::handle<html::element>> left, right;
  int32_t left_limit = 0, right_limit = -1;
  tool::weak_handle<html::element> owner;

 private:
  // A listed float's margin box in owner coordinates, kept from its placement, so that the
  // queries neither read its layout data nor walk its ancestors.
  struct placed {
    int32_t left, top, right, bottom;
  };
  // The boxes of one list, index for index, and the running maximum of their tops and bottoms.
  // Tops never decrease along a list (no float starts above an earlier one), so a query skips
  // the floats wholly above its band by bisecting `reach` and stops at the first one below it.
  struct side {
    std::vector<placed> boxes;
    std::vector<int32_t> reach;
    void push(const placed& b);
    void erase(size_t i);
    void clear();
    size_t first_reaching(int32_t y) const;
  };
  void place(html::view* v, int32_t y, html::element* e, bool left_side);
  void erase(tool::array<tool::handle<html::element>>& list, size_t i);
  side& side_of(const tool::array<tool::handle<html::element>>& list) { return &list == &left ? left_boxes : right_boxes; }
  // The free span for content whose layout parent lies at `parent_offset` from the owner.
  float_span span_at(html::view* v, float_range range, html::element* parent, gool::geom::point_t<int> parent_offset);

  side left_boxes, right_boxes;
};

}  // namespace html
