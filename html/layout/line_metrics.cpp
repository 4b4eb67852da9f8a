// The base element's line metrics: first baseline and last line metrics (a BR's from its font), the
// default baseline and its metrics (from the first line), the metrics of an inline box by
// vertical-align, the shift of subscripts and superscripts, list
// item numbers, the placement of a leading float, the preparation of a subtree for measuring and deferred measuring.
#include "html/layout/line_metrics.h"

#include <algorithm>

#include "gool/font.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/tags.h"
#include "html/layout/floats_ctx.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/view/view.h"

namespace html {

namespace {

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }

// A closed box (overflow-y hidden, scroll, auto ...) has no line metrics of its own.
bool closed_box(html::element* e, html::view* v) { return enum_value(used(e, v).overflow_y) > 0; }

int32_t saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The font metrics of the element's style: ascent, descent and the third metric.
bool font_metrics(html::element* e, html::view* v, int& ascent, int& descent, int& third) {
  if (!v) return false;
  tool::handle<gool::font> f = v->get_font(e->style(v, nullptr, 1));
  if (!f) return false;
  f->metrics(ascent, descent, third);
  return true;
}

// The top and bottom sides of the element's outer insets: margin, borders and paddings.
int32_t top_outer_inset(html::element* e) { return e->outer_insets().at[1]; }
int32_t bottom_outer_inset(html::element* e) { return e->outer_insets().at[3]; }

}  // namespace

bool is_in_flow_for_baseline(html::view* v, html::element* e) {
  const html::style& s = used(e, v);
  if (!is_set(s.display) || s.display == display_none) return false;
  int32_t vis = enum_value(s.visibility);
  if (vis == visibility_collapse || vis == visibility_none) return false;
  return !e->is_out_of_flow(v) && !e->is_popup();
}

bool element_class::first_baseline(html::element* self, html::view* v, int& y) const {
  if (closed_box(self, v)) return false;
  // A BR's baseline box: top 0, the baseline at its font's ascent.
  if (self->tag_id() == tag::t_br) {
    int ascent = 0, descent = 0, third = 0;
    if (!font_metrics(self, v, ascent, descent, third)) return false;
    y = ascent;
    return true;
  }
  bool found = false;
  self->visit_layout_children([&](html::element* c) {
    if (!is_in_flow_for_baseline(v, c) || !c->first_baseline(v, y)) return false;
    y = saturate(int64_t(y) + c->offset_from(v, self).y);
    return found = true;
  });
  return found;
}

bool element_class::last_line_metrics(html::element* self, html::view* v, int& top, int& bottom,
                                      int& baseline) const {
  if (closed_box(self, v)) return false;
  if (self->tag_id() == tag::t_br) {
    int ascent = 0, descent = 0, third = 0;
    if (!font_metrics(self, v, ascent, descent, third)) return false;
    top = 0;
    baseline = ascent;
    bottom = saturate(int64_t(ascent) + descent);
    return true;
  }
  bool found = false;
  self->visit_layout_children_reverse([&](html::element* c) {
    if (!is_in_flow_for_baseline(v, c) || !c->last_line_metrics(v, top, bottom, baseline)) return false;
    top = saturate(int64_t(top) + c->offset_from(v, self).y);
    bottom = saturate(int64_t(bottom) + bottom_outer_inset(c));
    return found = true;
  });
  return found;
}

bool element_class::inline_box_metrics(html::element* self, html::view* v, int& above, int& below, int& height) const {
  above = below = height = 0;
  int32_t va = used(self, v).vertical_align;
  int32_t code = va == int_unset || va == int_inherit ? 6 : va;
  switch (code) {
    case 1: case 2: case 3: case 7: case 8:  // top, middle, bottom, text-top, text-bottom
      height = saturate(int64_t(self->used_height_value(v)) + self->vertical_margins(v));
      return true;
    case 0: case 4: case 5: case 6: {  // auto, sub, super, baseline
      int t = 0, b = 0, c = 0;
      if (self->last_line_metrics(v, t, b, c)) {
        int64_t it = top_outer_inset(self), ib = bottom_outer_inset(self);
        above = saturate(it + c + t);
        below = saturate(std::max<int64_t>(int64_t(b) - c, 0) + ib);
        if (self->is_block_box(v)) {
          height = saturate(int64_t(self->used_height_value(v)) + ib + it);
          if (int64_t(height) > int64_t(above) + below) above = saturate(int64_t(height) - below);
        }
      } else {
        // No line: the box stands on its bottom margin edge (the vertical margins of its data).
        const html::layout_data* d = self->ldata.ptr();
        above = saturate(int64_t(d->margin[1]) + self->used_height_value(v) + self->vertical_border_padding(v));
        below = d->margin[3];
      }
      return true;
    }
    default: return false;
  }
}

// Places the first float down the chain of first element children into the owner's float
// context. The chain is walked in a loop and no deeper than layout ever descends (a float below
// that is never laid out), so a deep chain costs neither stack nor time.
bool element_class::place_leading_float(html::element* self, html::view* v, html::element* owner) const {
  if (!owner) return false;
  html::element* e = self;
  for (int level = 0; e && level < max_layout_depth; ++level) {
    html::ensure_styled(e, v);
    html::layout_data* d = e->ldata.ptr();
    if (!d || d->is_shared_default()) return false;  // below the laid-out levels: no float here
    const int32_t w = d->width, h = d->height;
    html::element* c = e->first_element_child();
    if (!c) return false;
    tool::handle<html::element> hold(c);
    int side = c->float_side(v);
    if (side != float_left && side != float_right) {
      e = c;
      continue;
    }
    int32_t y = e->offset_from(v, owner).y;
    gool::geom::point_t<int> avail{w, h};
    c->horizontal_metrics(v, avail);
    c->vertical_metrics(v, avail);
    c->set_width(v, c->used_width_from_container(v, w));
    c->set_height(v, c->used_height_from_container(v, h));
    html::floats_ctx* ctx = html::floats_ctx::of(owner, true);
    if (!ctx) return false;
    if (side == float_left)
      ctx->place_left(v, y, c);
    else
      ctx->place_right(v, y, c);
    return false;
  }
  return false;
}

void element_class::baseline_metrics(html::element* self, html::view* v, int& ascent, int& descent, int& total) const {
  html::element::sides i = self->outer_insets();
  const html::layout_data* d = self->ldata.ptr();
  int64_t height = d->is_shared_default() ? 0 : layout_px::zero_if_unset(d->height);
  int64_t all = height + i.at[1] + i.at[3];
  int y = 0;
  // The first line's baseline; without one the box stands on its bottom margin edge.
  int64_t above = self->first_baseline(v, y) ? int64_t(i.at[1]) + std::max(y, 0) : all;
  total = saturate(all);
  ascent = saturate(above);
  descent = saturate(all - above);
}

float element_class::baseline(html::element* self, html::view* v) const {
  int ascent = 0, descent = 0, total = 0;
  self->baseline_metrics(v, ascent, descent, total);
  return float(ascent);
}

int element_class::baseline_shift_to(html::element* self, html::view* v, html::element* ancestor) const {
  html::element* p = self->parent();
  int32_t va = enum_value(used(self, v).vertical_align);
  if (!p || (va != 4 && va != 5)) return 0;
  int fa = 0, fd = 0, fx = 0, ga = 0, gd = 0, gx = 0;
  if (!font_metrics(self, v, fa, fd, fx)) return 0;
  int64_t shift = fx / 2;
  if (va == 5) {
    if (!font_metrics(p, v, ga, gd, gx)) return 0;
    shift = int64_t(fx / 2) - gx - 1;
  }
  if (p == ancestor) return saturate(shift);
  return saturate(shift + p->baseline_shift_to(v, ancestor));
}

int32_t list_item_number(html::element* e) {
  html::element* p = e ? e->parent() : nullptr;
  if (!p) return 0;
  int64_t n = int64_t(p->attributes.get_int(attribute_names::a_start, 1)) - 1;
  // Styles are resolved as they are read: a restyle may have dropped the siblings' styles.
  html::view* v = e->view();
  int32_t type = enum_value(e->style(v, nullptr, 1)->list_style_type);
  int64_t counted = 0;
  for (html::element* at = e; at; at = at->previous_element_sibling()) {
    const html::style* s = at->style(v, nullptr, 1);
    if (enum_value(s->display) != display_list_item || enum_value(s->list_style_type) != type) break;
    int32_t value = at->attributes.get_int(attribute_names::a_value, 0);
    if (value != 0) return saturate(int64_t(value) + counted);
    ++counted;
    ++n;
  }
  return saturate(n);
}

void prepare_for_measuring(html::view* v, html::element* root) {
  // Parents before children, first child first, with a work list instead of recursion.
  tool::array<html::element*> work;
  work.push(root);
  tool::array<html::element*> children;
  while (!work.is_empty()) {
    html::element* e = work.pop();
    // The null layout lays out no child (nor do the levels below the layout depth cap).
    if (html::ensure_layout_kind(e, v) == html::kind_null) continue;
    children.clear();
    e->visit_layout_children([&](html::element* c) {
      children.push(c);
      return false;
    });
    for (int i = int(children.size()); i-- > 0;) work.push(children[i]);
  }
}

bool defer_or_restyle(html::element* e, html::view* v) {
  if (v && v->defer_heavy_children(e, 3)) return true;
  e->style_changed(v);
  return false;
}

}  // namespace html
