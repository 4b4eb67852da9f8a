// Used sizes and insets of an element: its width and height limits, contributions and caps
// resolved from the style against the layout data's intrinsic sizes, the inset sums of its
// margins, borders and paddings, and the definite sizes that give percentages their base.
// Every length goes through layout_px (rounded, "not set" outside i32, clamped to 2^25 − 1), so
// the sums below stay inside i32; they are still added in 64 bits and saturated.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "html/css/style.h"
#include "html/dom/airborn_ctx.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/view/ctl.h"
#include "html/view/view.h"
#include "tool/mul_div.h"

namespace html {

namespace {

using L = length_value;
using layout_px::no_limit;
using layout_px::not_set;

bool is_kw(const L& l, int32_t kw) { return layout_px::is_keyword(l, kw); }
int32_t sum(std::initializer_list<int64_t> parts) {
  int64_t total = 0;
  for (int64_t p : parts) total += p;
  return tool::saturate_i32(total);
}

// The element's used style and layout data, made current first.
struct sizing {
  html::view* v;
  html::element* e;
  // Held for the call: measuring intrinsic sizes may restyle the element.
  tool::handle<html::style> held;
  const html::style& s;
  html::layout_data& d;

  sizing(html::view* view, html::element* el)
      : v(view), e(el), held(el->style(view, nullptr, 1)), s(*held),
        d((html::ensure_styled(el, view), *el->ldata)) {}

  int32_t wpx(const L& l, int32_t base = 0) const { return layout_px::width(v, e, l, base); }
  int32_t hpx(const L& l, int32_t base = 0) const { return layout_px::height(v, e, l, 0, base); }
  // Insets and limits read a "not set" conversion as 0.
  int32_t inset(const L& l) const { return layout_px::zero_if_unset(wpx(l)); }

  int32_t K() const { return e->min_content_width(v); }
  int32_t M() const { return e->max_content_width(v); }
  int32_t KH() const { return e->min_content_height(v); }
  int32_t MH() const { return e->max_content_height(v); }
  int32_t B() const { return e->behavior_auto_width(v); }
  int32_t BH() const { return e->behavior_auto_height(v); }
  const airborn_ctx* airborn() const { return e->rare().positioned_ctx; }
  bool floated() const { return s.float_value() != float_none; }
  int32_t overflow_x() const { return enum_value(s.overflow_x); }
  int32_t overflow_y() const { return enum_value(s.overflow_y); }
  // Horizontal outer parts of the layout data: margins, outer borders, outer paddings.
  int64_t outer_x() const {
    return int64_t(d.margin[0]) + d.margin[2] + d.outer_border[0] + d.outer_border[2] + d.outer_padding[0] +
           d.outer_padding[2];
  }
};

int32_t or_else(int32_t v, int32_t fallback) { return v == not_set ? fallback : v; }

// Used padding and border of a side under box-sizing: paddings count outside only for
// content-box, borders for content-box and padding-box.
int32_t used_padding(const sizing& z, int side) {
  return z.s.effective_box_sizing(side) >= 1 ? 0 : z.inset(z.s.padding[side]);
}
int32_t used_border(const sizing& z, int side) {
  if (enum_value(z.s.border_styles[side]) == 0 || z.s.effective_box_sizing(side) >= 2) return 0;
  const L& w = z.s.border_widths[side];
  return z.inset(w.is_set() ? w : L::make_keyword(L::kw_medium));
}

int32_t keyword_width(const sizing& z, const L& l, int32_t otherwise) {
  if (is_kw(l, L::kw_min_content)) return z.K();
  if (is_kw(l, L::kw_max_content)) return z.M();
  return otherwise;
}

}  // namespace

// ---- Intrinsic sizes: the layout data's, computed when not set (widths by the intrinsic pass,
// heights by a width pass at the current width); "not set" reads as 0.

namespace {
html::layout_data* measured(html::element* e, html::view* v, bool heights) {
  html::ensure_styled(e, v);
  html::layout_data* d = e->ldata.ptr();
  if (d->is_shared_default()) return d;
  if (!heights && (d->min_content_width == not_set || d->max_content_width == not_set)) {
    int low = 0, high = 0;
    e->intrinsic_widths(v, low, high);
  } else if (heights && (d->min_content_height == not_set || d->max_content_height == not_set)) {
    e->set_width(v, d->width);
  }
  return e->ldata.ptr();
}
}  // namespace

// A control whose behaviour answers an intrinsic size ("cols" and "rows" of an editor) has that
// size as its content size, whatever text it holds.
namespace {
int32_t control_width(html::element* self, html::view* v) {
  int32_t out = not_set;
  for (html::ctl* b = self->first_behavior(); b; b = b->next)
    if (b->get_intrinsic_width(v, self, out)) return out;
  return not_set;
}
int32_t control_height(html::element* self, html::view* v) {
  int32_t out = not_set;
  for (html::ctl* b = self->first_behavior(); b; b = b->next)
    if (b->get_intrinsic_height(v, self, out)) return out;
  return not_set;
}
}  // namespace

int element_class::min_content_width(html::element* self, html::view* v) const {
  if (int32_t c = control_width(self, v); c != not_set) return c;
  return layout_px::zero_if_unset(measured(self, v, false)->min_content_width);
}
int element_class::max_content_width(html::element* self, html::view* v) const {
  if (int32_t c = control_width(self, v); c != not_set) return c;
  return layout_px::zero_if_unset(measured(self, v, false)->max_content_width);
}
int element_class::min_content_height(html::element* self, html::view* v) const {
  if (int32_t c = control_height(self, v); c != not_set) return c;
  return layout_px::zero_if_unset(measured(self, v, true)->min_content_height);
}
int element_class::max_content_height(html::element* self, html::view* v) const {
  if (int32_t c = control_height(self, v); c != not_set) return c;
  return layout_px::zero_if_unset(measured(self, v, true)->max_content_height);
}

// Behaviours answer an automatic size for "auto" (the first of the chain that answers); an element
// without behaviours has none.
int element_class::behavior_auto_width(html::element* self, html::view* v) const { return control_width(self, v); }
int element_class::behavior_auto_height(html::element* self, html::view* v) const { return control_height(self, v); }

// ---- Width limits and the used width

int32_t element::used_min_width(html::view* v) {
  sizing z(v, this);
  if (!z.s.min_width.is_set()) return 0;
  return keyword_width(z, z.s.min_width, layout_px::zero_if_unset(z.wpx(z.s.min_width)));
}

int32_t element::used_max_width(html::view* v) {
  sizing z(v, this);
  if (!z.s.max_width.is_set()) return no_limit;
  return keyword_width(z, z.s.max_width, or_else(z.wpx(z.s.max_width), no_limit));
}

int32_t element::used_width(html::view* v) {
  sizing z(v, this);
  if (const airborn_ctx* a = z.airborn(); a && a->width != not_set) return layout_px::size_or_zero(a->width);
  if (!z.s.width.is_set()) return used_min_width(v);
  return keyword_width(z, z.s.width, z.wpx(z.s.width));
}

int32_t element::used_min_height(html::view* v) {
  sizing z(v, this);
  const L& l = z.s.min_height;
  if (!l.is_set()) return 0;
  if (is_kw(l, L::kw_min_content)) return z.KH();
  if (is_kw(l, L::kw_max_content)) return z.MH();
  return layout_px::zero_if_unset(z.hpx(l));
}

int32_t element::used_max_height(html::view* v) {
  sizing z(v, this);
  const L& l = z.s.max_height;
  if (!l.is_set()) return no_limit;
  if (is_kw(l, L::kw_min_content)) return z.KH();
  if (is_kw(l, L::kw_max_content)) return z.MH();
  return or_else(z.hpx(l), no_limit);
}

int32_t element::used_height(html::view* v) {
  sizing z(v, this);
  if (const airborn_ctx* a = z.airborn(); a && a->height != not_set) return layout_px::size_or_zero(a->height);
  const L& l = z.s.height;
  if (!l.is_set()) return std::max(used_min_height(v), z.KH());
  if (is_kw(l, L::kw_min_content)) return z.KH();
  if (is_kw(l, L::kw_max_content)) return z.MH();
  return z.hpx(l);
}

int element_class::used_width_in(html::element* self, html::view* v, int containing) const {
  sizing z(v, self);
  const html::style& s = z.s;
  int32_t K = z.K(), M = z.M();
  int32_t h = std::max(K, std::min(M, tool::saturate_i32(int64_t(containing) - z.outer_x())));
  int32_t limit = no_limit;
  if (const airborn_ctx* a = z.airborn(); a && a->width != not_set) {
    h = layout_px::size_or_zero(a->width);
  } else if (s.width.is_auto()) {
    h = or_else(z.B(), h);
  } else if (is_kw(s.width, L::kw_min_content)) {
    h = K;
  } else if (is_kw(s.width, L::kw_max_content)) {
    h = M;
  } else if (layout_px::is_flex(s.width)) {
    if (z.floated()) limit = M;
  } else if (s.width.is_set()) {
    h = or_else(z.wpx(s.width, containing), h);
  }
  int32_t minimum = 0;
  if (s.min_width.is_auto())
    minimum = or_else(z.B(), K);
  else if (s.min_width.is_set())
    minimum = keyword_width(z, s.min_width, layout_px::zero_if_unset(z.wpx(s.min_width, containing)));
  if (s.max_width.is_auto())
    limit = containing;
  else if (s.max_width.is_set())
    limit = keyword_width(z, s.max_width, or_else(z.wpx(s.max_width, containing), no_limit));
  if (z.overflow_x() == overflow_none) h = std::max(h, K);
  return std::max(minimum, std::min(limit, h));  // the minimum wins over the maximum
}

int element_class::used_height_in(html::element* self, html::view* v, int containing) const {
  sizing z(v, self);
  const html::style& s = z.s;
  if (z.d.min_content_height == not_set && !z.d.is_shared_default()) self->layout_width(v, z.d.width);
  int32_t KH = z.KH(), MH = z.MH();
  int32_t b = KH, limit = no_limit;
  bool visible_y = z.overflow_y() <= overflow_visible;
  if (const airborn_ctx* a = z.airborn(); a && a->height != not_set) {
    b = layout_px::size_or_zero(a->height);
  } else if (s.height.is_auto()) {
    b = or_else(z.BH(), KH);
  } else if (is_kw(s.height, L::kw_min_content)) {
    b = KH;
  } else if (is_kw(s.height, L::kw_max_content)) {
    b = MH;
  } else if (layout_px::is_flex(s.height)) {
    b = visible_y ? KH : 0;
    if (z.floated()) limit = MH;
  } else if (s.height.unit() == L::percent) {
    if (containing != 0) b = or_else(z.hpx(s.height, containing), b);
  } else if (s.height.is_set()) {
    b = or_else(z.hpx(s.height, containing), b);
  }
  // A percentage limit needs a base: a containing height, or no layout parent at all.
  auto length_limit = [&](const L& l, int32_t otherwise) {
    if (l.unit() == L::percent && containing == 0 && self->layout_parent(v)) return otherwise;
    return or_else(z.hpx(l, containing), otherwise);
  };
  int32_t minimum = 0;
  const L& lo = s.min_height;
  if (lo.is_auto() || is_kw(lo, L::kw_min_content))
    minimum = KH;
  else if (is_kw(lo, L::kw_max_content))
    minimum = MH;
  else if (lo.is_set())
    minimum = layout_px::zero_if_unset(length_limit(lo, 0));
  const L& hi = s.max_height;
  if (hi.is_auto() || is_kw(hi, L::kw_max_content))
    limit = MH;
  else if (is_kw(hi, L::kw_min_content))
    limit = KH;
  else if (hi.is_set())
    limit = length_limit(hi, limit);
  if (z.overflow_y() == overflow_none) b = std::max(b, KH);
  return std::max(minimum, std::min(limit, b));
}

// ---- Caps and contributions

int32_t element::capped_width(html::view* v, bool width_unset) {
  sizing z(v, this);
  const html::style& s = z.s;
  int32_t w = not_set;
  if (const airborn_ctx* a = z.airborn(); a && a->width != not_set)
    w = layout_px::size_or_zero(a->width);
  else if (width_unset)
    w = not_set;
  else if (s.width.is_auto())
    w = or_else(z.B(), z.M());
  else if (s.width.is_set() && !layout_px::is_flex(s.width))
    w = keyword_width(z, s.width, z.wpx(s.width));
  if (s.max_width.is_set()) {
    int32_t cap = s.max_width.is_auto() ? or_else(z.B(), z.M()) : keyword_width(z, s.max_width, z.wpx(s.max_width));
    if (cap != not_set) w = w == not_set ? cap : std::min(w, cap);
  }
  return w;
}

int32_t element::capped_height(html::view* v) {
  sizing z(v, this);
  const html::style& s = z.s;
  int32_t h;
  if (const airborn_ctx* a = z.airborn(); a && a->height != not_set)
    h = layout_px::size_or_zero(a->height);
  else if (is_kw(s.height, L::kw_min_content))
    h = z.KH();
  else if (is_kw(s.height, L::kw_max_content))
    h = z.MH();
  else if (layout_px::is_flex(s.height))
    h = not_set;
  else
    h = z.hpx(s.height);  // "auto" and unset resolve to 0
  if (s.max_height.is_set()) {
    const L& l = s.max_height;
    int32_t cap = l.is_auto() ? or_else(z.BH(), z.MH())
                  : is_kw(l, L::kw_min_content) ? z.KH()
                  : is_kw(l, L::kw_max_content) ? z.MH()
                                                : z.hpx(l);
    if (cap != not_set) h = h == not_set ? cap : std::min(h, cap);
  }
  return h < 0 ? not_set : h;  // only a negative answer is "not set"
}

int32_t element::min_width_contribution(html::view* v, int32_t containing) {
  sizing z(v, this);
  const html::style& s = z.s;
  int32_t K = z.K();
  int32_t start = z.overflow_x() <= overflow_visible ? K : 0;
  int32_t result = start;
  bool definite = false;
  if (const airborn_ctx* a = z.airborn(); a && a->width != not_set) {
    result = layout_px::size_or_zero(a->width);
  } else if (s.width.is_auto()) {
    result = or_else(z.B(), K);
    definite = true;
  } else if (is_kw(s.width, L::kw_min_content) || is_kw(s.width, L::kw_max_content)) {
    result = keyword_width(z, s.width, K);
    definite = true;
  } else if (layout_px::is_flex(s.width) || !s.width.is_set()) {
    result = start;
  } else if (s.width.unit() == L::percent) {
    if (containing != not_set) {
      result = or_else(z.wpx(s.width, containing), start);
      definite = true;
    }
  } else {
    result = or_else(z.wpx(s.width, containing), start);
    definite = true;
  }
  auto limit_value = [&](const L& l) {
    if (l.is_auto()) return or_else(z.B(), K);
    return keyword_width(z, l, z.wpx(l, containing));
  };
  if (s.min_width.is_set()) {
    int32_t m = limit_value(s.min_width);
    if (m != not_set && (!definite || m >= result)) result = m;
  }
  if (s.max_width.is_set()) {
    int32_t cap = limit_value(s.max_width);
    if (cap != not_set) result = std::min(result, cap);
  }
  if (z.overflow_x() == overflow_none) result = std::max(result, K);
  return result;
}

int32_t element::height_contribution(html::view* v, int32_t containing) {
  sizing z(v, this);
  const html::style& s = z.s;
  int32_t KH = z.KH(), MH = z.MH();
  bool visible_y = z.overflow_y() <= overflow_visible;
  int32_t result;
  bool definite = false;
  if (const airborn_ctx* a = z.airborn(); a && a->height != not_set) {
    result = layout_px::size_or_zero(a->height);
  } else if (!s.height.is_set()) {
    result = visible_y ? KH : 0;
  } else if (s.height.is_auto()) {
    int32_t b = z.BH();
    definite = b != not_set;
    result = or_else(b, KH);
  } else if (is_kw(s.height, L::kw_min_content)) {
    result = KH, definite = true;
  } else if (is_kw(s.height, L::kw_max_content)) {
    result = MH, definite = true;
  } else if (layout_px::is_flex(s.height)) {
    result = visible_y ? KH : 0;
  } else if (s.height.unit() == L::percent && containing == not_set) {
    result = visible_y ? KH : 0;
  } else {
    result = or_else(z.hpx(s.height, containing), KH);
    definite = true;
  }
  auto limit_value = [&](const L& l) {
    if (l.is_auto()) return or_else(z.BH(), KH);
    if (is_kw(l, L::kw_min_content)) return KH;
    if (is_kw(l, L::kw_max_content)) return MH;
    return z.hpx(l, containing);
  };
  if (s.min_height.is_set()) {
    int32_t m = limit_value(s.min_height);
    if (m != not_set) result = std::max(result, m);
  }
  if (s.max_height.is_set()) {
    int32_t cap = limit_value(s.max_height);
    if (cap != not_set && cap != 0) result = std::min(result, cap);  // a max-height of 0 does not cap
  }
  if (visible_y && !definite) result = std::max(result, KH);
  return result;
}

// ---- Inset sums

int32_t element::outer_insets_x(html::view* v) {
  sizing z(v, this);
  return sum({z.inset(z.s.margin[0]), z.inset(z.s.margin[2]), inner_insets_x(v)});
}
int32_t element::inner_insets_x(html::view* v) {
  sizing z(v, this);
  return sum({used_padding(z, 0), used_padding(z, 2), used_border(z, 0), used_border(z, 2)});
}
int32_t element::outer_insets_y(html::view* v) {
  sizing z(v, this);
  return sum({z.inset(z.s.margin[1]), z.inset(z.s.margin[3]), inner_insets_y(v)});
}
int32_t element::inner_insets_y(html::view* v) {
  sizing z(v, this);
  return sum({used_padding(z, 1), used_padding(z, 3), used_border(z, 1), used_border(z, 3)});
}

namespace {
// A collapsed border counts half: the start side ⌊w/2⌋, the end side ⌊w/2⌋ + (w mod 2).
int32_t collapsible(const sizing& z, int start, int end, bool collapsed) {
  int32_t a = used_border(z, start), b = used_border(z, end);
  if (collapsed) a = a / 2, b = b / 2 + b % 2;
  return sum({used_padding(z, start), used_padding(z, end), a, b});
}
}  // namespace

int32_t element::inner_insets_x_collapsible(html::view* v, bool collapsed) {
  return collapsible(sizing(v, this), 0, 2, collapsed);
}
int32_t element::inner_insets_y_collapsible(html::view* v, bool collapsed) {
  return collapsible(sizing(v, this), 1, 3, collapsed);
}

// ---- The element's used lengths as the line metrics and float placement read them

namespace {
// Border and padding of two sides that lie outside the used size under the declared box-sizing
// alone (unset is content-box), whatever the overflow.
int32_t plain_border_padding(const sizing& z, int start, int end) {
  int32_t sizing_code = is_set(z.s.box_sizing) ? z.s.box_sizing : 0;
  int64_t total = 0;
  for (int side : {start, end}) {
    if (sizing_code < 1) total += z.inset(z.s.padding[side]);
    if (sizing_code < 2 && enum_value(z.s.border_styles[side]) != 0) {
      const L& w = z.s.border_widths[side];
      total += z.inset(w.is_set() ? w : L::make_keyword(L::kw_medium));
    }
  }
  return tool::saturate_i32(total);
}
}  // namespace

int element_class::horizontal_margins(html::element* self, html::view* v) const {
  sizing z(v, self);
  return sum({z.inset(z.s.margin[0]), z.inset(z.s.margin[2])});
}
int element_class::vertical_margins(html::element* self, html::view* v) const {
  sizing z(v, self);
  return sum({z.inset(z.s.margin[1]), z.inset(z.s.margin[3])});
}
// Both sides of the border and padding that the box-sizing (with the overflow's default for an
// unset one) leaves outside the size: a box without lines stands on all of it.
int element_class::horizontal_border_padding(html::element* self, html::view* v) const {
  return self->inner_insets_x(v);
}
int element_class::vertical_border_padding(html::element* self, html::view* v) const {
  return self->inner_insets_y(v);
}
int element_class::horizontal_border_padding_plain(html::element* self, html::view* v) const {
  return plain_border_padding(sizing(v, self), 0, 2);
}
int element_class::vertical_border_padding_plain(html::element* self, html::view* v) const {
  return plain_border_padding(sizing(v, self), 1, 3);
}
int element_class::used_height_value(html::element* self, html::view* v) const {
  return self->used_height_in(v, self->percent_base_height(v));
}
int element_class::used_width_from_container(html::element* self, html::view* v, int width) const {
  return self->used_width_in(v, width);
}
int element_class::used_height_from_container(html::element* self, html::view* v, int height) const {
  return self->used_height_in(v, height);
}
// Behaviours measure first (none yet); otherwise the measured content widths.
int element_class::intrinsic_min_width(html::element* self, html::view* v) const { return self->min_content_width(v); }
int element_class::intrinsic_max_width(html::element* self, html::view* v) const { return self->max_content_width(v); }

// ---- Box sizes from the caps and the layout data's outer parts

int32_t element::border_box_width(html::view* v) {
  int32_t w = capped_width(v);
  if (w == not_set) return not_set;
  const html::layout_data& d = *ldata;
  return sum({w, d.outer_border[0], d.outer_border[2], d.outer_padding[0], d.outer_padding[2]});
}
int32_t element::border_box_height(html::view* v) {
  int32_t h = capped_height(v);
  if (h == not_set) return not_set;
  const html::layout_data& d = *ldata;
  return sum({h, d.outer_border[1], d.outer_border[3], d.outer_padding[1], d.outer_padding[3]});
}
int32_t element::margin_box_width(html::view* v) {
  int32_t w = border_box_width(v);
  return w == not_set ? not_set : sum({w, ldata->margin[0], ldata->margin[2]});
}
int32_t element::margin_box_height(html::view* v) {
  int32_t h = border_box_height(v);
  return h == not_set ? not_set : sum({h, ldata->margin[1], ldata->margin[3]});
}

// ---- Upper sizes, floors and the outer minimum

int32_t element::upper_width(html::view* v, int32_t containing) {
  sizing z(v, this);
  const html::style& s = z.s;
  int32_t w = not_set;
  if (const airborn_ctx* a = z.airborn(); a && a->width != not_set)
    w = layout_px::size_or_zero(a->width);
  else if (s.width.is_auto())
    w = z.B();
  else if (s.width.is_set() && !layout_px::is_flex(s.width))
    w = keyword_width(z, s.width, z.wpx(s.width, containing));
  const L& hi = s.max_width;
  if (hi.is_set() && !layout_px::is_flex(hi)) {
    int32_t cap = hi.is_auto() ? z.B() : keyword_width(z, hi, z.wpx(hi, containing));
    if (cap != not_set) w = w == not_set ? cap : std::max(w, cap);
  }
  return w;
}

int32_t element::upper_height(html::view* v, int32_t containing) {
  sizing z(v, this);
  const html::style& s = z.s;
  int32_t h = not_set;
  const L& l = s.height;
  if (const airborn_ctx* a = z.airborn(); a && a->height != not_set)
    h = layout_px::size_or_zero(a->height);
  else if (l.is_auto())
    h = z.BH();
  else if (is_kw(l, L::kw_min_content))
    h = z.KH();
  else if (is_kw(l, L::kw_max_content))
    h = z.MH();
  else if (l.unit() == L::percent)
    h = containing != not_set ? z.hpx(l, containing) : not_set;
  else if (l.is_set() && !layout_px::is_flex(l))
    h = z.hpx(l, containing);
  const L& hi = s.max_height;
  if (hi.is_set() && !layout_px::is_flex(hi)) {
    int32_t cap = is_kw(hi, L::kw_min_content)   ? z.KH()
                  : is_kw(hi, L::kw_max_content) ? z.MH()
                  : hi.unit() == L::percent      ? (containing != not_set ? z.hpx(hi, containing) : 0)
                                                 : z.hpx(hi, containing);  // "auto" resolves to 0
    if (cap != not_set) h = h == not_set ? cap : std::max(h, cap);
  }
  return h;
}

int32_t element::width_floor(html::view* v, bool use_width) {
  sizing z(v, this);
  const html::style& s = z.s;
  int32_t floor = 0;
  if (use_width && s.width.is_set())
    floor = s.width.is_auto() ? or_else(z.B(), z.K()) : layout_px::zero_if_unset(keyword_width(z, s.width, z.wpx(s.width)));
  if (s.min_width.is_set())
    floor = std::max(floor, layout_px::zero_if_unset(keyword_width(z, s.min_width, z.wpx(s.min_width))));
  if (z.overflow_x() == overflow_none) floor = std::max(floor, z.K());
  return floor;
}

int32_t element::height_floor(html::view* v, bool use_height) {
  sizing z(v, this);
  const html::style& s = z.s;
  int32_t floor = 0;
  const L& l = s.height;
  if (use_height && l.is_set()) {
    if (l.is_auto())
      floor = or_else(z.BH(), z.KH());
    else if (is_kw(l, L::kw_min_content))
      floor = z.KH();
    else if (is_kw(l, L::kw_max_content))
      floor = z.MH();
    else
      floor = layout_px::zero_if_unset(z.hpx(l));
  }
  const L& lo = s.min_height;
  if (lo.is_set()) {
    bool intrinsic = is_kw(lo, L::kw_min_content) || is_kw(lo, L::kw_max_content);
    floor = std::max(floor, intrinsic ? z.KH() : layout_px::zero_if_unset(z.hpx(lo)));
  }
  if (z.overflow_y() == overflow_none) floor = std::max(floor, z.KH());
  return floor;
}

int32_t element::outer_min_width(html::view* v) {
  sizing z(v, this);
  if (z.floated()) return 0;
  html::element* parent = layout_parent(v);
  int32_t containing = parent ? parent->size().x : (v ? v->viewport_size().x : 0);
  return sum({outer_insets_x(v), min_width_contribution(v, containing)});
}

// ---- Percentage bases

namespace {

// Units whose size the element cannot know by itself: they take the laid-out width when the
// element fixes its own box, else the parent's base.
bool follows_layout(const L& l) {
  uint32_t u = l.unit_code();
  return !l.is_set() || u == L::flex || (u >= L::expression && u <= L::vmax) || l.is_auto() ||
         (u == L::keyword);
}

// Walks up while each element's size is a percentage of its parent's (or follows it), then
// applies the percentages from the top down: no recursion, whatever the depth.
int32_t definite_size(html::view* v, html::element* e, bool vertical) {
  std::vector<int32_t> percentages;
  int32_t base = 0;
  for (html::element* at = e;;) {
    html::layout_data& d = *at->ldata;
    int32_t laid_out = vertical ? d.height : d.width;
    html::element* parent = at->layout_parent(v);
    if (!parent) {
      base = laid_out;
      break;
    }
    at->layout_flags |= vertical ? layout_flag_height_percent_base : layout_flag_width_percent_base;
    const html::style& s = *at->style(v, nullptr, 1);
    const L& l = vertical ? s.height : s.width;
    if (l.unit() == L::percent) {
      percentages.push_back(l.number());
      at = parent;
      continue;
    }
    if (follows_layout(l)) {
      int32_t content = vertical ? d.min_content_height : d.min_content_width;
      bool own_box = (at->state & state_popup) || at->rare().positioned_ctx || html::style::overflow_box_test(s);
      if (laid_out != 0 && content != not_set && own_box) {
        base = laid_out;
        break;
      }
      at = parent;
      continue;
    }
    base = layout_px::zero_if_unset(vertical ? layout_px::height(v, at, l) : layout_px::width(v, at, l));
    break;
  }
  int64_t size = base;
  for (auto p = percentages.rbegin(); p != percentages.rend(); ++p) size = size * *p / 100000;
  return tool::saturate_i32(size);
}

}  // namespace

int32_t element::definite_width(html::view* v) { return definite_size(v, this, false); }
int32_t element::definite_height(html::view* v) { return definite_size(v, this, true); }

int32_t element::percent_base_height(html::view* v) {
  html::element* parent = layout_parent(v);
  if (parent) return parent->definite_height(v);
  return v ? v->viewport_size().y : 0;
}

// ---- Layout facts for length resolution

gool::geom::point_t<int> element::laid_out_size() { return {ldata->width, ldata->height}; }
int32_t element::min_content_width() { return ldata->min_content_width; }
int32_t element::max_content_width() { return ldata->max_content_width; }
int32_t element::min_content_height() { return ldata->min_content_height; }
int32_t element::max_content_height() { return ldata->max_content_height; }
int32_t element::definite_width() { return definite_width(view()); }
int32_t element::percent_base_height() { return percent_base_height(view()); }

}  // namespace html
