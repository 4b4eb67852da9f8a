// The block's width pass: children stacked at the container's width with collapsed margins,
// floats placed in the float context of the current float root, positioned children given their
// static position, and "*" vertical lengths left to the height pass. Also the height pass a block
// runs when its flow has nothing to share (store the height and align the content).
#include <algorithm>

#include "gool/font.h"

#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/layout/block_layout_data.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/floats_ctx.h"
#include "html/layout/layout_pixels.h"
#include "html/view/view.h"
#include "tool/scoped_push.h"

namespace html {

namespace {

using block_pass::own_data;
using block_pass::sat;
using block_pass::skipped;
using block_pass::used;
using layout_px::not_set;
using layout_px::zero_if_unset;

// The ascent plus the descent of the element's font; 0 when no font can be made.
int32_t br_height(html::view* v, html::element* e) {
  if (!v) return 0;
  tool::handle<gool::font> f = v->get_font(e->style(v, nullptr, 1));
  if (!f) return 0;
  int ascent = 0, descent = 0, third = 0;
  f->metrics(ascent, descent, third);
  return sat(int64_t(ascent) + descent);
}

// Does a float of the current float root stand in the way of sharing vertical space?
bool floats_interfere(html::view* v, html::element* self) {
  html::element* root = v ? v->float_root_for(self) : nullptr;
  html::floats_ctx* ctx = html::floats_ctx::of(root, false);
  return ctx && ctx->has_floats();
}

}  // namespace

int block_class::layout_width(html::element* self, html::view* v, int width) const {
  auto* d = dynamic_cast<html::block_layout_data*>(own_data(self));
  if (!d) return 0;
  const html::style& s = used(self, v);
  int32_t kept_compared = d->compared_width;
  // Scroll bars placed for another width are placed anew when the client rectangle is read.
  if (d->width != width) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->width = width;

  // The inner area: the client rectangle less the insets inside the used size.
  gool::geom::rect_t<int> client = self->client_rect(v);
  int64_t left = int64_t(client.left) + d->inner_border[0] + d->inner_padding[0];
  int64_t right = int64_t(client.right) - d->inner_border[2] - d->inner_padding[2];
  int64_t top = int64_t(client.top) + d->inner_border[1] + d->inner_padding[1];
  int64_t bottom = int64_t(client.bottom) - d->inner_border[3] - d->inner_padding[3];
  int32_t inner_w = sat(right - left + 1), inner_h = sat(bottom - top + 1);

  if (d->min_content_width != not_set && d->min_content_height != not_set && inner_w == d->client_width) {
    if (width != kept_compared) self->align_content_horizontally(v);
    return zero_if_unset(d->min_content_height);
  }
  d->client_width = inner_w;
  d->client_height = 0;
  d->min_content_height = d->max_content_height = not_set;

  // A BR has no flow: it is as high as its font, whatever its style says.
  if (self->tag_id() == tag::t_br) {
    int32_t h = br_height(v, self);
    d->height = d->client_height = d->min_content_height = d->max_content_height = h;
    return h;
  }

  if (d->min_content_width == not_set) self->intrinsic_widths(v, d->min_content_width, d->max_content_width);
  int32_t flow_w = inner_w;
  if (enum_value(s.overflow_x) >= overflow_scroll && d->min_content_width != not_set && d->min_content_width >= inner_w)
    flow_w = d->min_content_width;
  prepare_columns(self, v, width);

  // The float root for the flow: this element when it holds its floats, else the current one;
  // put back on every exit.
  html::element* root = v ? (html::floats_ctx::owns_floats(v, self) ? self : v->float_root.ptr()) : nullptr;
  tool::handle<html::element> no_slot;
  tool::scoped_push<html::element> float_root_guard(v ? v->float_root : no_slot, root);
  if (html::floats_ctx* ctx = html::floats_ctx::of(self, false)) ctx->reset(v);

  int64_t y = int64_t(d->inner_border[1]) + d->inner_padding[1];
  const int64_t x0 = int64_t(d->inner_border[0]) + d->inner_padding[0];
  int64_t vflex = 0, overflow_extra = 0;
  int32_t widest = std::max(0, zero_if_unset(d->min_content_width));
  html::element* previous = nullptr;
  const int32_t align = s.content_horizontal_alignment();
  const bool no_overflow = enum_value(s.overflow_x) == overflow_none && is_set(s.overflow_x);

  // Children may be re-grouped by a nested pass: walk a copy of the list.
  tool::array<tool::handle<html::element>> children = d->list;
  for (tool::handle<html::element>& ch : children) {
    html::element* c = ch.ptr();
    if (!c) continue;
    html::style& cs = *c->style(v, nullptr, 1);
    if (skipped(cs)) continue;
    int side = c->float_side(v);
    if (side == float_left || side == float_right) {
      gool::geom::point_t<int> avail{d->width, d->height};
      c->horizontal_metrics(v, avail);
      c->vertical_metrics(v, avail);
      c->set_width(v, c->used_width_in(v, d->width));
      c->set_height(v, c->used_height_in(v, d->height));
      widest = std::max(widest, c->min_width_contribution(v, d->width));
      int32_t at = sat(y + (previous && own_data(previous) ? own_data(previous)->margin[3] : 0));
      if (v) {
        if (side == float_left)
          v->place_float_left(c, at, self);
        else
          v->place_float_right(c, at, self);
      }
      continue;
    }
    gool::geom::point_t<int> avail{flow_w, inner_h};
    int32_t w = html::element::compute_used_width(v, c, &cs, avail);
    html::layout_data* cd = own_data(c);
    if (!cd) continue;
    int32_t position = enum_value(cs.position);
    if (position != position_static) {
      register_positioned_child(v, self, c);
      if (position != position_relative) {
        cd->x = sat(x0 + cd->margin[0] + cd->outer_border[0] + cd->outer_padding[0]);
        cd->y = sat(y + cd->margin[1] + cd->outer_border[1] + cd->outer_padding[1]);
        continue;
      }
    }
    if (enum_value(cs.visibility) == visibility_collapse) {
      c->set_width(v, w);
      if ((cd = own_data(c))) cd->height = 0;
      continue;
    }
    // Shown in a popup window, or taken out of the flow by the view: no room in the flow.
    if (((c->state & state_popup) && c->parent()) || c->rare().positioned_ctx) continue;

    vflex += c->vertical_flex_units(v);
    int32_t gap = 0, gap_flex = 0;
    gap_between(v, self, previous, c, gap, gap_flex);
    y += int64_t(gap) + cd->outer_border[1] + cd->outer_padding[1];
    cd->y = sat(y);

    int64_t free = int64_t(flow_w) - (int64_t(cd->margin[0]) + cd->margin[2] + cd->outer_border[0] + cd->outer_border[2] +
                                      cd->outer_padding[0] + cd->outer_padding[2]) - w;
    if (free < 0 && no_overflow) free = 0;
    int64_t lead = x0 + cd->margin[0] + cd->outer_border[0] + cd->outer_padding[0];
    if (align == 1)
      cd->x = sat(lead);
    else if (align == 3)
      cd->x = sat(lead + free);
    else if (align == 2)
      cd->x = sat(lead + free / 2);

    c->set_width(v, w);
    widest = std::max(widest, c->min_width_contribution(v, d->width));
    // A BR keeps the height of its font that its own pass gave it.
    html::layout_data* now = own_data(c);
    int32_t h = c->tag_id() == tag::t_br && now ? zero_if_unset(now->min_content_height) : c->used_height_in(v, 0);
    y += zero_if_unset(h);
    int32_t upper = c->upper_height(v, 0);
    if (upper != not_set && upper > h) overflow_extra += int64_t(upper) - h;
    if (!(cd = own_data(c))) continue;
    y += int64_t(cd->outer_padding[3]) + cd->outer_border[3];
    previous = c;
    if (vflex == 0)
      c->set_height(v, h);
    else
      cd->height = h;
  }
  if (previous && !skipped(used(previous, v))) {
    int32_t gap = 0, gap_flex = 0;
    gap_between(v, self, previous, nullptr, gap, gap_flex);
    y += gap;
  }
  d = dynamic_cast<html::block_layout_data*>(own_data(self));
  if (!d) return 0;
  int32_t content = sat(y + d->inner_border[3] + d->inner_padding[3]);
  if (html::floats_ctx* ctx = html::floats_ctx::of(self, false); ctx && ctx->has_floats())
    content = std::max(content, ctx->floats_bottom(v));
  d->min_content_height = d->extent_height = content;
  d->max_content_height = sat(int64_t(zero_if_unset(content)) + overflow_extra);
  self->align_content_horizontally(v);
  d->full_height_pass = vflex != 0 && !floats_interfere(v, self);
  d->extent_width = widest;
  return content;
}

int block_class::store_height(html::view* v, html::element* self, int height) {
  html::layout_data* d = own_data(self);
  if (!d) return 0;
  if (d->height != height) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->height = height;
  gool::geom::rect_t<int> client = self->client_rect(v);
  int32_t client_h = client.height();
  if (client_h != d->client_height) {
    d->client_height = client_h;
    self->align_content_vertically(v);
  }
  return d->width;
}

int block_class::layout_height(html::element* self, html::view* v, int height) const {
  auto* d = dynamic_cast<html::block_layout_data*>(own_data(self));
  if (d && d->full_height_pass) return height_pass(v, self, height);
  return store_height(v, self, height);
}

int block_vertical_class::layout_height(html::element* self, html::view* v, int height) const {
  return height_pass(v, self, height);
}

void block_class::prepare_columns(html::element*, html::view*, int) const {}

void block_class::register_positioned_child(html::view* v, html::element* self, html::element* child) {
  html::element* container = child->positioning_container(v);
  if (!container) container = self;
  html::positioned_list* list = html::positioned_list::of(container);
  if (!list || list->index_of(child) < 0) html::positioned_list::add(v, container, child);
}

}  // namespace html
