// html::null_layout_class: class identity, the two passes and the hit test of the null layout.
#include "html/layout/null_layout.h"

#include "html/dom/element.h"
#include "html/layout/block_layout_data.h"

namespace html {

namespace {
const char null_layout_tag = 0;
}  // namespace

const null_layout_class& null_layout_class::instance() {
  static const null_layout_class cls;
  return cls;
}

const void* null_layout_class::type_tag(node*) const { return &null_layout_tag; }
bool null_layout_class::is_kind(node* self, const void* tag) const {
  return tag == &null_layout_tag || block_class::is_kind(self, tag);
}
tool::chars null_layout_class::type_name(node*) const { return tool::chars("null_layout"); }
int null_layout_class::layout_kind(html::element*) const { return 14; }

bool null_layout_class::hit_test(html::element* self, html::view* v, gool::geom::point_t<int> pt, bool) const {
  gool::geom::point_t<int> copy = pt;
  return child_at_point(self, v, copy, false) != nullptr;
}

int null_layout_class::layout_width(html::element* self, html::view*, int width) const {
  html::layout_data* d = self->ldata.ptr();
  if (d->is_shared_default()) return 0;
  d->width = width;
  d->height = 0;
  d->min_content_width = 0;
  d->min_content_height = layout_data::not_set;
  d->spare_b = layout_data::not_set;  // the last height result
  return 0;
}

int null_layout_class::layout_height(html::element* self, html::view*, int height) const {
  html::layout_data* d = self->ldata.ptr();
  if (d->is_shared_default()) return 0;
  d->height = height;
  return d->width;
}

html::layout_data* make_null_layout(html::view*, html::element* e) {
  if (e->ops() == &null_layout_class::instance() && dynamic_cast<block_layout_data*>(e->ldata.ptr()))
    return e->ldata.ptr();
  e->flags |= flag_layout_in_place;
  if (!e->is_document()) e->retype(null_layout_class::instance());
  tool::handle<html::layout_data> old = e->ldata;
  e->ldata = new block_layout_data();
  if (old) old->let_go(e);
  return e->ldata.ptr();
}

}  // namespace html
