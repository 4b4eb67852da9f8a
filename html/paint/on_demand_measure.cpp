// On-demand measuring of an element that has no size yet: its containers without a size are
// found by climbing (never a call per level), measured outermost first, and the element last; an
// element with a size whose layout went stale is laid out again in place. Elements flagged to be
// left alone are neither measured nor measured through.
#include <vector>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/layout/layout_factory.h"
#include "html/view/view.h"

namespace html {

namespace {

bool valid(html::element* e) {
  html::layout_data* d = e->ldata.ptr();
  return d && !d->is_shared_default() && d->is_valid();
}

bool sized(html::element* e) {
  html::layout_data* d = e->ldata.ptr();
  return d && !d->is_shared_default() && d->width > 0 && d->height > 0;
}

// Lays the element out again at its current size; hidden elements are left (popups are not).
void layout_detached(html::element* e, html::view* v) {
  if (!(e->state & state_popup)) {
    const html::style* s = e->used_style(v, nullptr, 1);
    if (!s || !is_set(s->display) || s->display == display_none) return;
    if (enum_value(s->visibility) == visibility_collapse || enum_value(s->visibility) == visibility_none) return;
  }
  html::ensure_styled(e, v);
  const html::style* s = e->used_style(v, nullptr, 1);
  if (!s || s->display == display_inline) return;
  html::layout_data* d = e->ldata.ptr();
  if (!d || d->is_shared_default()) return;
  e->set_width(v, d->width);
  if ((d = e->ldata.ptr())) e->set_height(v, d->height);
}

// An element without a size: laid out at its used width and height; a popup is placed against its
// anchor first (the view lays it out there, keeping its requested position).
void measure(html::element* e, html::view* v) {
  if (e->state & state_popup) {
    if (v) v->position_popup_element(e);
    layout_detached(e, v);
    return;
  }
  html::ensure_styled(e, v);
  // A layout made but never measured counts as stale too.
  if (!e->is_connected() || (valid(e) && e->is_laid_out(v))) return;
  e->set_width(v, e->used_width(v));
  e->set_height(v, e->used_height(v));
}

// A sized element whose layout is stale: its parent first, then itself when still stale.
void refresh(html::element* e, html::view* v) {
  if (valid(e)) return;
  if (html::element* p = e->parent()) layout_detached(p, v);
  if (!valid(e)) layout_detached(e, v);
}

}  // namespace

void element_class::ensure_measured(html::element* self, html::view* v, html::element*) const {
  if (!self || (self->extra_flags & extra_flag_no_measure_on_demand)) return;
  // Nothing below the layout's depth limit is laid out: an element deeper than that is measured as
  // far as its ancestor at the limit (found by following parents, which asks for no styles).
  html::element* start = self;
  if (layout_depth(self, max_layout_depth) > max_layout_depth) {
    int total = 0;
    for (html::element* p = self; p && !p->is_document(); p = p->owner_or_parent()) ++total;
    for (int k = total - max_layout_depth; k > 0 && start; --k) start = start->owner_or_parent();
    if (!start) return;
  }
  // The element and each containing block without a size, innermost first, up to the first one
  // that has a size (made current when its layout is stale) or that is kept from on-demand
  // measuring (left as it is).
  std::vector<tool::handle<html::element>> unsized;
  for (html::element* e = start; e;) {
    if (e != self && (e->extra_flags & extra_flag_no_measure_on_demand)) break;
    if (sized(e)) {
      refresh(e, v);
      break;
    }
    unsized.emplace_back(e);
    if (e->state & state_popup) break;
    html::element* c = e->containing_block(v);
    if (c == e) break;
    e = c;
  }
  if (unsized.empty()) return;
  // Outermost first. Below the layout's depth limit nothing is laid out: those containers are
  // left, each at least one level deeper than the one before it.
  int depth = layout_depth(unsized.back(), max_layout_depth);
  for (size_t i = unsized.size(); i-- > 0; ++depth)
    if (depth <= max_layout_depth || i == 0) measure(unsized[i], v);
}

}  // namespace html
