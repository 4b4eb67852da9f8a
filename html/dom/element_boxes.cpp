// Element boxes, insets and sizing passes: the content, padding, border and margin boxes in a
// coordinate kind, the side insets (16-bit sums), the position and size setters over the layout
// data, the width and height passes with the deferral of a large document's layout, the
// scroll-bar check and the size-change notice, and a table cell's share of its borders.
#include <algorithm>
#include <vector>

#include "html/css/style.h"
#include "html/dom/airborn_ctx.h"
#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/dom/element_geometry.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/layout/floats_ctx.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/positioned_list.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;
using layout_px::not_set;

// The one-shot timer that runs a deferred layout, and the event posted after it.
constexpr uint32_t deferred_layout_timer = 5;
constexpr uint32_t deferred_layout_timer_kind = 1;
constexpr uint32_t ui_state_changed = 149;

// Elements without a layout class point at the shared record, which is never written.
html::layout_data* own_data(html::element* e) {
  html::layout_data* d = e->ldata.ptr();
  return d && !d->is_shared_default() ? d : nullptr;
}

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }

bool is_cell(html::element* e, html::view* v) { return enum_value(used(e, v).display) == display_table_cell; }

// Each side's sum truncated to a signed 16-bit value, as the side records hold them.
int32_t side16(int64_t sum) { return int32_t(int16_t(uint16_t(uint64_t(sum) & 0xFFFF))); }

// A table cell's borders and paddings of an axis; with `collapsed` the start border counts
// ⌈w/2⌉ and the end border ⌊w/2⌋.
int32_t cell_insets(const html::layout_data& d, int start, int end, bool collapsed) {
  int32_t a = d.outer_border[start], b = d.outer_border[end];
  if (collapsed) a = (a + 1) / 2, b = b / 2;
  return int32_t(std::clamp<int64_t>(int64_t(a) + b + d.outer_padding[start] + d.outer_padding[end], INT32_MIN, INT32_MAX));
}

}  // namespace

// ---- Boxes

rect element::content_box(html::view* v, int kind) {
  point s = size();
  if (is_block() || is_table_row()) {
    point o;
    switch (kind) {
      case 1: o = position(); break;
      case 2: o = position_copy(); break;
      case 3: o = document_position(v); break;
      case 4: o = view_position(v); break;
      case 5: {
        point origin = v ? v->screen_origin() : point();
        point at = view_position(v);
        o = {origin.x + at.x, origin.y + at.y};
        break;
      }
      case 6: {
        point at = view_position(v);
        if (html::element* frame = frame_ancestor(v, true)) {
          point f = frame->view_position(v);
          at = {at.x - f.x, at.y - f.y};
        }
        o = at;
        break;
      }
      default: break;  // kind 0 and unknown kinds: the element's own content box
    }
    // Saturated: a box placed near the end of the i32 range keeps its far edges in it.
    auto far_edge = [](int32_t at, int32_t size) {
      return int32_t(std::clamp<int64_t>(int64_t(at) + size - 1, INT32_MIN, INT32_MAX));
    };
    return {o.x, o.y, far_edge(o.x, s.x), far_edge(o.y, s.y)};
  }
  // Inline content outside a text block (text blocks answer the union of their glyph boxes).
  return {0, 0, s.x - 1, s.y - 1};
}

rect element::padding_box(html::view* v, int kind) {
  rect r = content_box(v, kind);
  html::layout_data* d = own_data(this);
  if (!d) return r;
  return {r.left - d->outer_padding[0], r.top - d->outer_padding[1], r.right + d->outer_padding[2],
          r.bottom + d->outer_padding[3]};
}

rect element::margin_box(html::view* v, int kind) {
  rect r = border_box(v, kind);
  html::layout_data* d = own_data(this);
  if (!d) return r;
  return {r.left - d->margin[0], r.top - d->margin[1], r.right + d->margin[2], r.bottom + d->margin[3]};
}

rect element_class::border_box(html::element* self, html::view* v, int kind) const {
  rect r = self->padding_box(v, kind);
  html::layout_data* d = own_data(self);
  if (!d) return r;
  return {r.left - d->outer_border[0], r.top - d->outer_border[1], r.right + d->outer_border[2],
          r.bottom + d->outer_border[3]};
}

// ---- Inset records

element::sides element::outer_insets() const {
  html::layout_data* d = own_data(const_cast<element*>(this));
  if (!d) return {};
  sides r;
  for (int k = 0; k < 4; ++k)
    r.at[k] = side16(int64_t(d->margin[k]) + d->inner_padding[k] + d->outer_padding[k] + d->outer_border[k] +
                     d->inner_border[k]);
  return r;
}

element::sides element::inner_insets() const {
  html::layout_data* d = own_data(const_cast<element*>(this));
  if (!d) return {};
  sides r;
  for (int k = 0; k < 4; ++k)
    r.at[k] = side16(int64_t(d->outer_border[k]) + d->inner_border[k] + d->outer_padding[k] + d->inner_padding[k]);
  return r;
}

element::sides element::insets_with_scrollbars(html::view* v) {
  sides r = outer_insets();
  html::layout_data* d = own_data(this);
  if (!d) return r;
  const html::style& s = used(this, v);
  int32_t overflow_x = enum_value(s.overflow_x), overflow_y = enum_value(s.overflow_y);
  if (overflow_y == overflow_scroll && !d->vbar) {
    d->vbar = new html::scrollbar(true);
    d->vbar->reversed = s.content_vertical_alignment() == 3;  // its end: content kept at the bottom
  }
  if (overflow_x == overflow_scroll && !d->hbar) {
    d->hbar = new html::scrollbar(false);
    d->hbar->reversed = s.content_horizontal_alignment() == 3;
  }
  bool overlay_y = overflow_y == overflow_hidden_scroll || overflow_y == overflow_scroll_indicator;
  bool overlay_x = overflow_x == overflow_hidden_scroll || overflow_x == overflow_scroll_indicator;
  html::scrollbar* vbar = own_bar(d->vbar);
  html::scrollbar* hbar = own_bar(d->hbar);
  if (!overlay_y && vbar) {
    int32_t w = vbar->get_width(v, this);
    if (state & state_rtl)
      r.at[0] = side16(int64_t(r.at[0]) + w);
    else
      r.at[2] = side16(int64_t(r.at[2]) + w);
  }
  if (!overlay_x && hbar) r.at[3] = side16(int64_t(r.at[3]) + hbar->get_height(v, this));
  return r;
}

// ---- Layout data fields

// Measured: all four content sizes known and the client size unchanged since the last
// size-change notice. content_size and the content alignment read the min-content pair, the
// size of the content at the current width.
bool element_class::is_laid_out(html::element* self, html::view*) const {
  html::layout_data* d = own_data(self);
  return self->current_style() != html::style::shared_empty() && d && d->min_content_width != not_set &&
         d->min_content_height != not_set && d->max_content_width != not_set && d->max_content_height != not_set &&
         d->client_width == d->compared_width && d->client_height == d->compared_height;
}

bool element_class::has_width(html::element* self) const {
  html::layout_data* d = own_data(self);
  return self->current_style() != html::style::shared_empty() && d && d->min_content_width != not_set &&
         d->max_content_width != not_set;
}

bool element_class::has_height(html::element* self) const {
  html::layout_data* d = own_data(self);
  return self->current_style() != html::style::shared_empty() && d && d->min_content_height != not_set &&
         d->max_content_height != not_set;
}

point element_class::position(html::element* self) const {
  html::layout_data* d = own_data(self);
  return d ? point{d->x, d->y} : point();
}

point element_class::size(html::element* self) const {
  html::layout_data* d = own_data(self);
  return d ? point{d->width, d->height} : point();
}

point element_class::content_size(html::element* self) const {
  html::layout_data* d = own_data(self);
  if (!d) return point();
  return {layout_px::zero_if_unset(d->min_content_width), layout_px::zero_if_unset(d->min_content_height)};
}

void element_class::set_position(html::element* self, point pt) const {
  if (html::layout_data* d = own_data(self)) d->x = pt.x, d->y = pt.y;
}
void element_class::set_x(html::element* self, int x) const {
  if (html::layout_data* d = own_data(self)) d->x = x;
}
void element_class::set_y(html::element* self, int y) const {
  if (html::layout_data* d = own_data(self)) d->y = y;
}
void element_class::set_size(html::element* self, point sz) const {
  if (html::layout_data* d = own_data(self)) d->width = sz.x, d->height = sz.y;
}

void element_class::set_border_origin(html::element* self, html::view*, point& pt) const {
  html::layout_data* d = own_data(self);
  if (!d) return;
  pt.x += d->outer_border[0] + d->outer_padding[0];
  pt.y += d->outer_border[1] + d->outer_padding[1];
  d->x = pt.x, d->y = pt.y;
}

void element_class::set_margin_origin(html::element* self, html::view*, point& pt) const {
  html::layout_data* d = own_data(self);
  if (!d) return;
  pt.x += d->outer_border[0] + d->margin[0] + d->outer_padding[0];
  pt.y += d->outer_border[1] + d->margin[1] + d->outer_padding[1];
  d->x = pt.x, d->y = pt.y;
}

void element_class::move_by(html::element* self, html::view* v, point& pt, bool collapsed) const {
  html::layout_data* d = own_data(self);
  if (!d) return;
  if (!is_cell(self, v)) {
    d->x += pt.x, d->y += pt.y;
    return;
  }
  // A table cell's point is its border-box origin; collapsed borders count half (truncated).
  int32_t left = d->outer_border[0], top = d->outer_border[1];
  if (collapsed) left /= 2, top /= 2;
  pt.x += left + d->outer_padding[0];
  pt.y += top + d->outer_padding[1];
  d->x = pt.x, d->y = pt.y;
}

void element_class::set_border_size(html::element* self, html::view*, point& sz) const {
  html::layout_data* d = own_data(self);
  if (!d) return;
  sz.x -= d->outer_border[0] + d->outer_padding[0] + d->outer_border[2] + d->outer_padding[2];
  sz.y -= d->outer_border[1] + d->outer_padding[1] + d->outer_border[3] + d->outer_padding[3];
  d->width = sz.x, d->height = sz.y;
}

// Forgets the measures; when the element was measured and holds floats, `descendants` also
// makes every layout descendant measure again (its client width 0 fails the measured test) and
// empties the float context, so that the floats are placed anew.
void element_class::reset_floats(html::element* self, bool descendants) const {
  html::layout_data* d = own_data(self);
  if (!d || self->current_style() == html::style::shared_empty()) return;
  bool measured = self->is_laid_out(nullptr);
  d->invalidate_sizes();  // forget the measures; the layout list stays
  html::floats_ctx* ctx = html::floats_ctx::of(self, false);
  if (!measured || !descendants || !ctx || !ctx->has_floats()) return;
  tool::handle<html::floats_ctx> hold(ctx);
  std::vector<html::element*> work;
  auto push_children = [&](html::element* e) {
    html::layout_data* ed = own_data(e);
    if (const auto* list = ed ? ed->layout_children() : nullptr)
      for (size_t i = list->size(); i-- > 0;)
        if (html::element* c = (*list)[i].ptr()) work.push_back(c);
  };
  push_children(self);
  while (!work.empty()) {
    html::element* e = work.back();
    work.pop_back();
    if (html::layout_data* ed = own_data(e)) ed->client_width = 0;
    push_children(e);
  }
  ctx->reset(self->view());
}

// ---- Width and height passes

namespace {

// The positioned context's size on an axis, or "not set".
int32_t airborn_size(html::element* e, bool height) {
  const airborn_ctx* a = e->rare().positioned_ctx;
  if (!a) return not_set;
  return height ? a->height : a->width;
}

// Scroll bars relayout when an axis may scroll or a bar is shown, tested in this order.
void check_scrollbars(html::element* e, html::view* v, html::layout_data& d) {
  const html::style& s = used(e, v);
  auto scrolls = [](int32_t overflow) {
    overflow = enum_value(overflow);
    return overflow == overflow_scroll || overflow == overflow_auto || overflow == overflow_scroll_indicator;
  };
  if (scrolls(s.overflow_x) || scrolls(s.overflow_y) || d.hbar || d.vbar) e->relayout_with_scrollbars(v);
}

// Positioned children are placed in the padding box inside the scroll bars: when the scroll-bar
// check changes that room (bars made on the first layout), they are placed again.
void place_positioned_then_check_bars(html::element* e, html::view* v) {
  positioned_list::layout(v, e);
  html::layout_data* d = own_data(e);
  if (!d) return;
  rect before = e->client_rect(v);
  check_scrollbars(e, v, *d);
  if (own_data(e) && positioned_list::of(e) && !(e->client_rect(v) == before)) positioned_list::layout(v, e);
}

void notify_if_resized(html::element* e, html::view* v, const html::layout_data& d) {
  if (v && (d.client_width != d.compared_width || d.client_height != d.compared_height)) v->notify_size_change(e);
}

}  // namespace

int element_class::set_width(html::element* self, html::view* v, int width) const {
  html::layout_data* d = own_data(self);
  if (!d) return 0;
  int32_t airborn_width = airborn_size(self, false);
  if (airborn_width != not_set) {
    width = layout_px::size_or_zero(airborn_width);
    d->height = layout_px::zero_if_unset(airborn_size(self, true));
  }
  if (self->flags & flag_deferred_pending) {
    d->width = width;
    return d->height;
  }
  const html::style& s = used(self, v);
  int32_t overflow = std::max(enum_value(s.overflow_x), enum_value(s.overflow_y));
  int result;
  if (overflow > 0 && (self->flags & flag_deferrable)) {
    // A large document's layout waits for one 20 ms timer that collects every pass.
    d->width = width;
    if (!(self->flags & flag_deferred_pending)) {
      self->flags |= flag_deferred_pending;
      if (v) v->set_timer(self, 20, deferred_layout_timer, deferred_layout_timer_kind);
    }
    result = d->height;
  } else {
    html::ensure_layout_kind(self, v);
    result = self->layout_width(v, width);
    d = own_data(self);
    if (!d) return result;
  }
  int32_t airborn_height = airborn_size(self, true);
  if (airborn_height != not_set) {
    d->height = layout_px::size_or_zero(airborn_height);
    return d->height;
  }
  return result;
}

int element_class::set_height(html::element* self, html::view* v, int height) const {
  html::layout_data* d = own_data(self);
  if (!d) return 0;
  if (self->flags & flag_deferred_pending) {
    d->height = height;
    return d->width;
  }
  int result = self->layout_height(v, height);
  place_positioned_then_check_bars(self, v);
  if ((d = own_data(self))) notify_if_resized(self, v, *d);
  return result;
}

bool element_class::finish_deferred_layout(html::element* self, html::view* v) const {
  self->flags &= ~flag_deferred_pending;
  html::layout_data* d = own_data(self);
  if (!d) return true;
  int32_t height = d->height;  // read first: the width pass may overwrite it
  self->layout_width(v, d->width);
  self->layout_height(v, height);
  place_positioned_then_check_bars(self, v);
  if ((d = own_data(self))) notify_if_resized(self, v, *d);
  if (v) {
    v->refresh_area(self, {0, 0, -1, -1});
    v->queue_behavior_event(self, ui_state_changed, 0);
  }
  return true;
}

int element_class::set_outer_width(html::element* self, html::view* v, int width) const {
  html::layout_data* d = own_data(self);
  if (!d) return self->set_width(v, width);
  return self->set_width(v, width - d->outer_border[0] - d->outer_border[2] - d->outer_padding[0] - d->outer_padding[2]);
}

int element_class::set_outer_height(html::element* self, html::view* v, int height) const {
  html::layout_data* d = own_data(self);
  if (!d) return self->set_height(v, height);
  return self->set_height(v, height - d->outer_border[1] - d->outer_border[3] - d->outer_padding[1] - d->outer_padding[3]);
}

void element_class::fit_width(html::element* self, html::view* v, int width, bool collapsed) const {
  if (!is_cell(self, v)) {
    int32_t align = used(self, v).horizontal_align;
    block_class::fit_child_width(v, self, width, true, is_set(align) ? align : 5);
    return;
  }
  html::layout_data* d = own_data(self);
  self->set_width(v, d ? width - cell_insets(*d, 0, 2, collapsed) : width);
}

void element_class::fit_height(html::element* self, html::view* v, int height, bool collapsed) const {
  if (!is_cell(self, v)) {
    block_class::fit_child_height(v, self, height, true, not_set, not_set);
    return;
  }
  html::layout_data* d = own_data(self);
  self->set_height(v, d ? height - cell_insets(*d, 1, 3, collapsed) : height);
}

void element_class::store_content_width(html::element* self, html::view* v, int width, bool collapsed) const {
  self->style(v, nullptr, 1);
  html::ensure_layout_kind(self, v);
  if (html::layout_data* d = own_data(self)) d->width = width - cell_insets(*d, 0, 2, collapsed);
}

int element_class::store_content_height(html::element* self, html::view* v, int height, bool collapsed) const {
  self->style(v, nullptr, 1);
  html::ensure_layout_kind(self, v);
  if (html::layout_data* d = own_data(self)) d->height = height - cell_insets(*d, 1, 3, collapsed);
  return self->align_content_horizontally(v);
}

int element_class::align_content_vertically(html::element* self, html::view* v) const {
  html::layout_data* d = own_data(self);
  if (!d) return 1;
  const html::style& s = used(self, v);
  int32_t free = d->client_height - layout_px::zero_if_unset(d->min_content_height);
  int align = s.content_vertical_alignment();
  int32_t display = enum_value(s.display);
  if (display == display_inline || display == display_inline_block) align = 1;
  if (free > 0 || enum_value(s.overflow_y) < overflow_scroll)
    d->content_offset_y = align == 2 ? -free / 2 : align == 3 ? -free : 0;
  return 1;
}

int element_class::align_content_horizontally(html::element* self, html::view* v) const {
  html::layout_data* d = own_data(self);
  if (!d) return 0;
  const html::style& s = used(self, v);
  if (enum_value(s.overflow_x) >= overflow_scroll) {
    d->content_offset_x = 0;
    return 0;
  }
  rect box = self->content_origin_box(v);
  int32_t c = box.right - box.left + 1;
  int32_t b = layout_px::zero_if_unset(d->min_content_width);
  if (b < c) {
    d->content_offset_x = 0;
    return 0;
  }
  switch (s.content_horizontal_alignment()) {
    case 1: d->content_offset_x = 0; break;
    case 2: d->content_offset_x = (b - c) / 2; break;
    case 3: d->content_offset_x = b - c; break;
    default: break;
  }
  return 1;
}

// ---- Pseudo parts laid out into the padding box

void element::layout_child_to_fill(html::view* v, html::element* part) {
  if (!part) return;
  const html::style& ps = used(part, v);
  rect r = padding_box(v, 0);
  block_class::fit_child_width(v, part, r.right - r.left + 1, true, ps.horizontal_align);
  block_class::fit_child_height(v, part, r.bottom - r.top + 1, true, ps.content_vertical_alignment(), not_set);
  // The part sits at the origin of this element's padding box.
  if (html::layout_data* d = own_data(this)) {
    point p = part->position();
    part->set_position({p.x - d->outer_padding[0], p.y - d->outer_padding[1]});
  }
  // A positioned part joins its container's positioned children, which lays it out anew.
  if (enum_value(used(part, v).position) != position_static)
    if (html::element* container = register_positioned(v, part)) container->layout_changed_in(nullptr);
}

// ---- The size-change notice

bool size_change_notifier::call() {
  if (!view || view->closed) return false;
  if (element->is_laid_out(view)) view->element_resized(element);
  element->flags &= ~flag_size_notice;
  return true;
}

void view::notify_size_change(html::element* e) {
  html::layout_data* d = own_data(e);
  if (!d) return;
  d->compared_width = d->client_width;
  d->compared_height = d->client_height;
  element_size_changed(e);
  if ((e->flags & flag_size_notice) || !wants_size_events(e)) return;
  e->flags |= flag_size_notice;
  post_closure(new size_change_notifier(this, e), true);
}

}  // namespace html
