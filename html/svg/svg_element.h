// html::block_svg_element_class: the layout class of every element inside an SVG root (kind 17).
// Its layout data holds the geometry built from the element's attributes (a gool::path), its own
// matrix, its bounds, the fill and stroke brushes and the stroke parameters from its computed
// style. The shape builders, paint and drawing live in svg_shapes.cpp, svg_paint.cpp and
// svg_drawing.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "gool/affine.h"
#include "gool/brush.h"
#include "gool/geom.h"
#include "gool/path.h"
#include "html/dom/attribute_list.h"
#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/layout/block_layout_data.h"
#include "tool/handle.h"

namespace html {

struct length_value;
struct svg_root_data;

class svg_element_layout_data : public block_layout_data {
 public:
  uint8_t dirty = 1;
  gool::rectf bounds{0, 0, -1, -1};
  tool::handle<gool::path> path;
  gool::affine matrix;
  tool::handle<gool::brush> fill, stroke;
  float stroke_width = 1;
  int line_join = 0;
  float miter_limit = 4;
  int line_cap = 0;
  std::vector<float> dashes;
  float dash_offset = 0;
  tool::handle<html::style> geometry_style;  // the style the last geometry was built with

  // The block reset, then the path and brushes go and the geometry is rebuilt on next use.
  void reset(html::view* v) override;
  void release_paint();
};

class block_svg_element_class : public block_class {
 public:
  static const block_svg_element_class& instance();

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
  void unbind(node* self, html::view* v) const override;
  bool on_attribute_set(html::element* self, html::view* v, int attribute_id, tool::wchars value) const override;
  bool on_attribute_removed(html::element* self, html::view* v, int attribute_id, tool::wchars old_value) const override;
  bool transform_point(html::element* self, html::view* v, gool::geom::point_t<int>& pt) const override;
  bool untransform_point(html::element* self, html::view* v, gool::geom::point_t<int>& pt) const override;
  html::element* element_at(html::element* self, html::view* v, gool::geom::point_t<int> pt, bool flag) const override;

  static html::layout_data* morph(html::view* v, html::element* e);
  static svg_element_layout_data* data_of(html::element* e);

  // Rebuilds the path (and the paint) when the element is dirty or its style changed.
  static bool update_geometry(html::view* v, html::element* e);
  static gool::rectf bounds(html::view* v, html::element* e);
  // Bounds, matrix, brushes and stroke parameters from the computed style.
  static void apply_style(html::view* v, html::element* e);
  static tool::handle<gool::brush> gradient_brush(html::element* e, html::view* v, tool::wchars paint_id);
  static bool collect_stops(html::view* v, std::vector<gool::color_stop>& stops, html::element* gradient);

  // The shape builders: each reads the attribute list (the element's, or a use element's merged
  // one) against the root data of the element's SVG root.
  static void build(html::view* v, html::element* e, int tag, const attribute_list& attrs, const svg_root_data& rd);
  static void build_use(html::view* v, html::element* e, const svg_root_data& rd);

  // Drawing and hit testing (svg_drawing.cpp).
  static bool draw(html::view* v, html::element* e, gool::graphics* g);
  static html::element* hit_test(html::view* v, html::element* e, gool::geom::point_t<int> pt, uint32_t flags);
  static html::element* content_at(html::view* v, html::element* container, gool::geom::point_t<int> pt, uint32_t flags);
};

// Paints an SVG container's content: the first g of a switch, else every element below it (defs
// skipped, SVG elements drawn, other displayed elements placed as HTML boxes).
void svg_draw_children(html::view* v, html::element* container, gool::graphics* g);
// A new path from the view's graphics application (else the process's); null without one.
tool::handle<gool::path> new_svg_path(html::view* v);
// The element's transform list as a matrix (functions applied from the last to the first), the
// identity without one.
gool::affine svg_transform_matrix(html::view* v, html::element* e, const html::style& s);
// A shape length for the element: percentages of the root's viewBox size (truncated), width- or
// height-relative; an unset length is 0, and what does not resolve to a finite number too.
float resolve_shape_length(html::view* v, html::element* e, const length_value& l, bool vertical,
                           const svg_root_data& rd);
// The attribute id of "xlink:href".
int32_t xlink_href_id();

}  // namespace html
