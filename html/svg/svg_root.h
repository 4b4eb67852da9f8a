// The SVG root: html::svg_root_data (the viewport, the viewBox and its alignment, read lazily
// from the root's attributes) with the viewBox-to-viewport matrix, and html::block_svg_class, the
// layout class of an svg element inside a page (kind 16). The root lays out like a replaced box
// of its viewport size and paints its content through the matrix.
#pragma once

#include <cstdint>

#include "gool/affine.h"
#include "gool/geom.h"
#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/layout/block_layout_data.h"
#include "tool/handle.h"

namespace gool {
class graphics;
}

namespace html {


struct svg_root_data {
  enum align_bits : uint32_t {
    x_min = 1, x_max = 2, x_mid = 4, y_min = 8, y_max = 16, y_mid = 32, none = 64, slice = 128,
    never_up = 256, never_down = 512,
  };

  uint8_t dirty = 1;
  float width = 0, height = 0;                  // the viewport, in layout units
  float vb_x = 0, vb_y = 0, vb_w = 0, vb_h = 0; // the viewBox, in user units
  uint32_t align = 36;
  tool::handle<html::style> read_style;         // the style the last viewport update saw

  // T(-source origin) × S × T(tx, ty) fitting the inclusive source rectangle into the inclusive
  // destination by the alignment bits; the identity for an inverted source.
  static gool::affine viewbox_matrix(uint32_t align, gool::rectf source, gool::rectf destination);
  // The alignment word of a preserveAspectRatio text.
  static uint32_t align_from_text(tool::wchars text);
  // The matrix that maps the viewBox into a box of w × h.
  gool::affine matrix_for(int32_t w, int32_t h) const;

  // Re-reads the viewport, viewBox and alignment when dirty or restyled; writes the previous
  // viewport size as the root's intrinsic widths first.
  void update_viewport(html::view* v, html::element* root);
  // The intrinsic size in device pixels (viewBox size × resolution / 96), not set (0x80000000)
  // without a positive viewBox.
  int32_t intrinsic_width(html::view* v, html::element* root);
  int32_t intrinsic_height(html::view* v, html::element* root);
  // Paints the root's content through the matrix, clipped to its laid-out box at the origin.
  void draw(html::view* v, html::element* root, gool::graphics* g, gool::geom::point_t<int> origin);
  // Points between the viewBox and the laid-out box of the root (w × h); to_viewbox_point fails
  // for a singular matrix.
  bool to_box_point(gool::geom::point_t<int>& pt, int32_t w, int32_t h) const;
  bool to_viewbox_point(gool::geom::point_t<int>& pt, int32_t w, int32_t h) const;
  // The root data of the element with the id inside the document root d: its viewBox (or the
  // document's viewport) scaled into the document's viewport. False when no element has the id.
  bool update_for_fragment(html::view* v, html::element* d, tool::wchars id);
};

class svg_root_layout_data : public block_layout_data {
 public:
  svg_root_data root;
};

class block_svg_class : public block_class {
 public:
  static const block_svg_class& instance();

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  int layout_kind(html::element* self) const override;
  bool is_svg_root(html::element* self) const override;
  bool on_attribute_set(html::element* self, html::view* v, int attribute_id, tool::wchars value) const override;
  bool on_attribute_removed(html::element* self, html::view* v, int attribute_id, tool::wchars old_value) const override;
  int behavior_auto_width(html::element* self, html::view* v) const override;
  int behavior_auto_height(html::element* self, html::view* v) const override;
  int layout_width(html::element* self, html::view* v, int width) const override;
  int layout_height(html::element* self, html::view* v, int height) const override;
  void intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const override;
  void paint_content(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> at,
                     bool clip) const override;
  bool transform_point(html::element* self, html::view* v, gool::geom::point_t<int>& pt) const override;
  bool untransform_point(html::element* self, html::view* v, gool::geom::point_t<int>& pt) const override;
  html::element* element_at(html::element* self, html::view* v, gool::geom::point_t<int> pt, bool flag) const override;
  html::element* child_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt, bool flag) const override;

  // Makes the element an SVG root with fresh root data (an element that already is one stays).
  static html::layout_data* morph(html::view* v, html::element* e);
};

// The root data an element holds as an SVG root (an svg element or an SVG document), else null.
svg_root_data* svg_root_data_of(html::element* e);
// The nearest SVG root at or above the element, with its root data when asked; null without one.
html::element* svg_root(html::element* e, svg_root_data** data = nullptr);
// True when the element's parent lays its children out as SVG (an SVG root or SVG element).
bool is_in_svg_layout(html::element* e);

}  // namespace html
