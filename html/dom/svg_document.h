// html::svg_document: a document read from an SVG file, whose root "svg" element is the document
// itself. Its layout record is the SVG root's drawing state from construction on: the document
// measures, paints and hit-tests as an inline svg element does (svg_document_layout.cpp), and
// builds no block layout children. A clone is a plain document.
#pragma once

#include "html/dom/document.h"

namespace html {

class svg_document_class : public document_class {
 public:
  static const svg_document_class& instance();

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;

  // ---- The drawing (html/svg/svg_document_layout.cpp): what an svg root does.
  bool is_svg_root(html::element* self) const override;
  int layout_kind(html::element* self) const override;
  // The drawing lays out its own content: the factory only marks the layout built.
  void create_layout(html::element* self, html::view* v) const override;
  // The DOM children (the drawing has no layout list), then the document's popups.
  bool visit_layout_children(html::element* self, const element_predicate& pred) const override;
  bool visit_layout_children_reverse(html::element* self, const element_predicate& pred) const override;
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
};

class svg_document : public document {
 public:
  // A document for the URL text, tagged "svg", whose layout record is a fresh SVG drawing state.
  explicit svg_document(tool::chars url_text);
};

// True for a node that is an SVG document.
bool is_svg_document(html::node* n);

}  // namespace html
