// Laying one element out again: at a given size (a child of a live parent is fitted into it, a
// root runs both passes), in place at its previous size, and with an update request when its
// content no longer fits.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/view/view.h"
#include "tool/scoped_push.h"

namespace html {

namespace {

using layout_px::not_set;
using layout_px::zero_if_unset;

html::layout_data* own_data(html::element* e) {
  html::layout_data* d = e ? e->ldata.ptr() : nullptr;
  return d && !d->is_shared_default() ? d : nullptr;
}

struct cached_sizes {
  int32_t at[4];
  explicit cached_sizes(const html::layout_data& d)
      : at{d.min_content_width, d.min_content_height, d.max_content_width, d.max_content_height} {}
  bool operator!=(const cached_sizes& o) const {
    for (int k = 0; k < 4; ++k)
      if (zero_if_unset(at[k]) != zero_if_unset(o.at[k])) return true;
    return false;
  }
};

// The element fitted into its layout parent's size by the block flow, then both passes.
void fit_into_parent(html::view* v, html::element* e, html::layout_data& pd) {
  gool::geom::point_t<int> avail{pd.width, pd.height};
  html::style* s = e->style(v, nullptr, 1);
  tool::handle<html::style> hold(s);
  html::element::compute_used_width(v, e, s, avail);
  e->set_width(v, e->used_width_in(v, pd.width));
  e->set_height(v, e->used_height_in(v, pd.height));
}

bool is_intrinsic_keyword(const length_value& l) {
  return layout_px::is_keyword(l, length_value::kw_min_content) || layout_px::is_keyword(l, length_value::kw_max_content);
}

bool follows_content(const length_value& l) {
  return !l.is_set() || l.is_auto() || is_intrinsic_keyword(l);
}

}  // namespace

void element::layout_at_size(html::view* v, gool::geom::point_t<int> size) {
  style(v, nullptr, 1);
  html::ensure_styled(this, v);
  if (size.x < 1 || size.y < 1) return;
  tool::handle<html::element> no_slot_a, no_slot_b;
  tool::scoped_push<html::element> measuring(v ? v->element_in_measurement : no_slot_a, this);
  tool::scoped_push<html::element> laying_out(v ? v->element_in_layout : no_slot_b, this);
  html::element* p = parent();
  if (p && p->is_connected() && own_data(p)) {
    block_class::fit_child_width(v, this, size.x, true, not_set);
    block_class::fit_child_height(v, this, size.y, true, not_set, not_set);
    return;
  }
  set_width(v, size.x);
  set_height(v, size.y);
  set_position({0, 0});
}

bool element_class::relayout_in_place(html::element* self, html::view* v) const {
  self->style(v, nullptr, 1);
  html::ensure_styled(self, v);
  html::layout_data* pd = own_data(self->owner_or_parent());
  html::layout_data* d = own_data(self);
  if (!pd || !d) return false;
  int32_t w = d->width, h = d->height;
  cached_sizes before(*d);
  d->invalidate_sizes();
  if (w != not_set && h != not_set) {
    self->set_width(v, w);
    self->set_height(v, h);
  } else if (w != not_set) {
    self->set_width(v, w);
    self->set_height(v, self->used_height_in(v, pd->height));
  } else if (h != not_set) {
    self->set_width(v, 0);
    self->set_height(v, h);
  } else {
    fit_into_parent(v, self, *pd);
  }
  d = own_data(self);
  return d && cached_sizes(*d) != before;
}

bool element_class::relayout_and_request(html::element* self, html::view* v) const {
  const html::style& s = *self->style(v, nullptr, 1);
  if (is_intrinsic_keyword(s.width) || is_intrinsic_keyword(s.min_width) || is_intrinsic_keyword(s.max_width))
    return self->relayout_in_place(v);
  html::element* parent = self->owner_or_parent();
  html::layout_data* d = own_data(self);
  if (!own_data(parent) || !d) {
    html::view::update(v, self, update_remeasure);
    return false;
  }
  int32_t a = d->width, b = d->height;
  self->reset_layout(v);
  html::ensure_styled(self, v);
  html::layout_data* pd = own_data(parent);
  if (!pd || !(d = own_data(self))) return false;
  if (a < 1 || b < 1) {
    fit_into_parent(v, self, *pd);
  } else {
    self->set_width(v, a);
    self->set_height(v, b);
  }
  if (!(d = own_data(self))) return false;
  const html::style& after = *self->style(v, nullptr, 1);
  bool content_height = follows_content(after.height) || is_intrinsic_keyword(after.min_height) ||
                        is_intrinsic_keyword(after.max_height);
  if ((d->min_content_width != not_set && a < d->min_content_width) ||
      (content_height && b != zero_if_unset(d->min_content_height)) || self->vertical_flex_units(v) != 0)
    html::view::update(v, self, update_remeasure);
  return false;
}

}  // namespace html
