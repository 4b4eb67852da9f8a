// The horizontal row read as a table of one row: every layout child is a column of its own.
#include <algorithm>

#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/block_horizontal.h"
#include "html/layout/block_pass_access.h"

namespace html {

namespace {

using list_type = tool::array<tool::handle<html::element>>;
const list_type* children_of(html::element* self) { return self->ldata->layout_children(); }

}  // namespace

int block_horizontal_class::row_count(html::element*) const { return 1; }

int block_horizontal_class::column_count(html::element* self) const {
  const list_type* list = children_of(self);
  return list ? int(list->size()) : 0;
}

void block_horizontal_class::collect_rows(html::element* self, html::element_list& out) const {
  out.clear();
  if (const list_type* list = children_of(self))
    for (const tool::handle<html::element>& c : *list) out.push(c);
}

void block_horizontal_class::collect_columns(html::element* self, html::element_list& out) const {
  collect_rows(self, out);
}

html::element* block_horizontal_class::cell_at(html::element* self, int row, int column) const {
  const list_type* list = children_of(self);
  if (row != 0 || !list || column < 0 || column >= int(list->size())) return nullptr;
  return (*list)[size_t(column)].ptr();
}

bool block_horizontal_class::column_extent(html::view* v, html::element* self, int column, int32_t& left,
                                           int32_t& right) {
  const list_type* list = children_of(self);
  if (!v || !list || column < 0 || column >= int(list->size()) || !(*list)[size_t(column)]) return false;
  html::element* c = (*list)[size_t(column)];
  gool::geom::rect_t<int> r = c->border_box(v, 1);
  const html::layout_data* d = c->ldata.ptr();
  left = block_pass::sat(int64_t(r.left) - d->margin[0]);
  right = block_pass::sat(int64_t(r.right) + d->margin[2]);
  return true;
}

void block_horizontal_class::row_extent(html::element* self, int32_t& top, int32_t& bottom) {
  const html::layout_data* d = self->ldata.ptr();
  top = 0;
  bottom = std::max(d->height, d->min_content_height);
}

bool block_horizontal_class::column_at_x(html::view* v, html::element* self, int32_t x, int& column) {
  const list_type* list = children_of(self);
  if (!list) return false;
  html::element* at = self->child_at_point(v, {x, self->ldata->height / 2}, true);
  for (; at && at->owner_or_parent() != self; at = at->owner_or_parent()) {}
  if (!at) return false;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].ptr() == at) {
      column = int(i);
      return true;
    }
  return false;
}

}  // namespace html
