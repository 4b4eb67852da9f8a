// The SVG document as a drawing: its layout record is the SVG root's state, so measuring,
// painting and hit testing are the inline svg root's operations applied to the document, and its
// children are visited in DOM order (there is no block layout list).
#include "html/dom/svg_document.h"
#include "html/layout/layout_factory.h"
#include "html/svg/svg_root.h"

namespace html {

namespace {
using point = gool::geom::point_t<int>;
const block_svg_class& drawing() { return block_svg_class::instance(); }
}  // namespace

bool svg_document_class::is_svg_root(html::element*) const { return true; }
int svg_document_class::layout_kind(html::element*) const { return kind_svg; }

void svg_document_class::create_layout(html::element* self, html::view*) const {
  self->ldata->set_valid(true);
  self->flags |= flag_layout_in_place;
}

bool svg_document_class::visit_layout_children(html::element* self, const element_predicate& pred) const {
  return element_class::visit_layout_children(self, pred) || visit_popups(self, pred);
}

bool svg_document_class::visit_layout_children_reverse(html::element* self, const element_predicate& pred) const {
  return element_class::visit_layout_children_reverse(self, pred);
}

bool svg_document_class::on_attribute_set(html::element* self, html::view* v, int attribute_id, tool::wchars value) const {
  return drawing().on_attribute_set(self, v, attribute_id, value);
}

bool svg_document_class::on_attribute_removed(html::element* self, html::view* v, int attribute_id,
                                              tool::wchars old_value) const {
  return drawing().on_attribute_removed(self, v, attribute_id, old_value);
}

int svg_document_class::behavior_auto_width(html::element* self, html::view* v) const {
  return drawing().behavior_auto_width(self, v);
}

int svg_document_class::behavior_auto_height(html::element* self, html::view* v) const {
  return drawing().behavior_auto_height(self, v);
}

int svg_document_class::layout_width(html::element* self, html::view* v, int width) const {
  return drawing().layout_width(self, v, width);
}

int svg_document_class::layout_height(html::element* self, html::view* v, int height) const {
  return drawing().layout_height(self, v, height);
}

void svg_document_class::intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const {
  drawing().intrinsic_widths(self, v, min_width, max_width);
}

void svg_document_class::paint_content(html::element* self, html::view* v, gool::graphics* g, point at,
                                       bool clip) const {
  drawing().paint_content(self, v, g, at, clip);
}

bool svg_document_class::transform_point(html::element* self, html::view* v, point& pt) const {
  return drawing().transform_point(self, v, pt);
}

bool svg_document_class::untransform_point(html::element* self, html::view* v, point& pt) const {
  return drawing().untransform_point(self, v, pt);
}

html::element* svg_document_class::element_at(html::element* self, html::view* v, point pt, bool flag) const {
  return drawing().element_at(self, v, pt, flag);
}

html::element* svg_document_class::child_at_point(html::element* self, html::view* v, point pt, bool flag) const {
  return drawing().child_at_point(self, v, pt, flag);
}

}  // namespace html
