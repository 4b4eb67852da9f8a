// html::text_block: hit testing, positions, caret geometry and navigation through the text flow.
// Points reach the flow through the element's transform, its scroll position, its client origin
// and the line origin.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element_geometry.h"
#include "html/dom/hit_visibility.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/layout/floats_ctx.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/positioned_list.h"
#include "html/layout/text_block.h"
#include "html/layout/text_positions.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;

int32_t sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The states of an element dragged to be moved or copied: hit tests pass through it.
constexpr uint64_t state_moving = 0x400000u, state_copying = 0x800000u;

// The flow with its lines: a block never measured is laid out in place at its last width.
text_block::layout_data* measured_flow(html::element* self, html::view* v) {
  text_block::layout_data* d = text_block::text_flow(v, self);
  if (d && !d->layout_busy && d->min_content_height == layout_px::not_set) {
    self->layout_width(v, d->width);
    self->layout_height(v, d->height);
    d = text_block::data_of(self);
  }
  return d;
}

// A point of the element's box (already through its transform) in the block's content.
point content_point(html::element* e, html::view* v, point at) {
  gool::geom::rect_t<int> client = e->client_rect(v);
  point scroll = e->scroll_position();
  return {sat(int64_t(at.x) + scroll.x - client.left), sat(int64_t(at.y) + scroll.y - client.top)};
}

// A content point in the flow's coordinates: the line origin is subtracted when painting.
point flow_point(const text_block::layout_data& d, point cp) {
  return {sat(int64_t(cp.x) + d.line_origin.x), sat(int64_t(cp.y) + d.line_origin.y)};
}

html::node* only_empty_text(html::element* e) {
  if (e->child_count() != 1) return nullptr;
  html::node* n = e->child(0);
  return n && n->is_text() && n->chars().length == 0 ? n : nullptr;
}

bool in_block(html::element* e, const html::bookmark& b) {
  return b.node && b.node.ptr() != e && b.node->is_inside_owned(e, false);
}

}  // namespace

html::element* text_block::element_at(html::element* self, html::view* v, point pt, bool flag) const {
  if (!visible_for_hit(self, v)) return nullptr;
  hit_visibility_scope visible(self);
  point probe = pt;
  if (!hit_test_element(v, self, probe, flag)) return nullptr;
  point at = pt;
  if (!self->untransform_point(v, at)) return nullptr;
  point cp = content_point(self, v, at);
  if (positioned_list::of(self))
    if (html::element* hit = positioned_list::element_at(v, cp, at, self)) return hit;
  layout_data* d = text_flow(v, self);
  if (!d) return self;
  tool::handle<layout_data> keep(d);
  // The node the flow finds answers its hit-test target: a text its element, an atomic inline
  // element what its own element_at finds inside it (itself when nothing deeper).
  if (html::node* n = tflow::node_at(*d, v, flow_point(*d, cp), flag)) {
    if (!n->is_element()) {
      if (html::element* e = n->parent()) return e;
    } else {
      auto* e = static_cast<html::element*>(n);
      point fp = flow_point(*d, cp), p = e->position();
      if (html::element* hit = e->element_at(v, {sat(int64_t(fp.x) - p.x), sat(int64_t(fp.y) - p.y)}, flag))
        return hit;
      return e;
    }
  }
  // Boxes placed on their own: inline blocks, inline tables and floats of the node list.
  tool::array<tool::handle<html::node>> nodes = d->nodes;
  for (const tool::handle<html::node>& h : nodes) {
    if (!h || !h->is_element()) continue;
    auto* e = static_cast<html::element*>(h.ptr());
    int32_t display = enum_value(e->style(v, nullptr, 1)->display);
    bool own_box = display == display_inline_block || display == display_inline_table || e->float_side(v) != 0;
    if (!own_box || (e->state & (state_popup | state_moving | state_copying)) || e->is_positioned(v) ||
        !e->is_visible_chain(v, e->popup_owner(v)))
      continue;
    point p = e->position();
    if (e->float_side(v) != 0) {
      if (html::element* hit = e->element_at(v, {sat(int64_t(cp.x) - p.x), sat(int64_t(cp.y) - p.y)}, flag))
        return hit;
      continue;
    }
    point fp = flow_point(*d, cp);
    if (html::element* hit = e->element_at(v, {sat(int64_t(fp.x) - p.x), sat(int64_t(fp.y) - p.y)}, flag))
      return hit;
  }
  return self;
}

void text_block::ensure_measured(html::element* self, html::view* v, html::element*) const {
  if (!(self->extra_flags & extra_flag_no_measure_on_demand)) measured_flow(self, v);
}

html::bookmark text_block::position_at_point(html::element* self, html::view* v, point pt) const {
  layout_data* d = measured_flow(self, v);
  if (!d) return {};
  tool::handle<layout_data> keep(d);
  if (!self->hit_test(v, pt, true)) return {};
  if (html::node* t = only_empty_text(self)) return t->start_position();
  point at = pt;
  if (!self->untransform_point(v, at)) return {};
  return tflow::position_at(*d, v, self, flow_point(*d, content_point(self, v, at)));
}

bool text_block::first_line_metrics(html::view* v, html::element* e, int& y, int& height, int& baseline) {
  layout_data* d = measured_flow(e, v);
  if (!d || d->lines.is_empty()) return false;
  const tflow::line& l = d->lines[0];
  y = sat(int64_t(l.y) - d->line_origin.y);
  height = l.height;
  baseline = l.baseline;
  return true;
}

bool text_block::base_caret(html::view* v, html::element* e, const html::bookmark& b, caret_metrics& out) {
  gool::geom::rect_t<int> box = e->border_box(v, 0);
  out = caret_metrics();
  out.x = float(box.left);
  out.x_far = float(box.right);
  out.top = out.line_top = out.box_top = box.top;
  out.bottom = out.line_bottom = out.box_bottom = box.bottom;
  out.box_left = box.left;
  out.box_right = box.right;
  out.kind = caret_beside_box;
  out.at_end = b.node && b.node->is_at_end(b) ? 1 : 0;
  out.after = b.after ? 1 : 0;
  out.element = e;
  return true;
}

namespace {

// A place at the start or the end of an element laid out as one box in the flow's lines (an image,
// an embedded control, an inline block) answers beside its box: the box in the flow's coordinates, after for its end.
void beside_inline_box(html::view* v, const text_block::layout_data& flow, html::element* block,
                       const html::bookmark& b, caret_metrics& out) {
  html::node* n = b.node.ptr();
  if (!n || !n->is_element() || n == block) return;
  auto* box = static_cast<html::element*>(n);
  const bool at_end = b.same_as(box->end_position()) && !b.same_as(box->start_position());
  if (!at_end && !b.same_as(box->start_position())) return;
  if (!box->ldata || !tflow::is_inline_box_of(flow, box)) return;
  const gool::geom::rect_t<int> r = box->border_box(v, 1);
  if (r.empty()) return;
  out.kind = caret_beside_box;
  out.box_left = r.left;
  out.box_top = r.top;
  out.box_right = r.right;
  out.box_bottom = r.bottom;
  out.after = at_end ? 1 : 0;
  out.at_end = at_end ? 1 : 0;
}

}  // namespace

bool text_block::caret_position_at(html::view* v, html::element* e, const html::bookmark& b, caret_metrics& out) {
  layout_data* d = text_flow(v, e);
  if (!d || d->min_content_height == layout_px::not_set) return false;
  if (d->spans.is_empty()) {
    base_caret(v, e, b, out);
    out.x_far = out.x;
    out.box_right = out.box_left;
    return true;
  }
  if (!in_block(e, b)) return base_caret(v, e, b, out);
  if (!tflow::caret_metrics_of(*d, v, e, b, out)) {
    // An empty text node gives the flow no span: its caret stands where the text after it starts
    // (an empty editor's text before its line-end node).
    html::node* n = b.node.ptr();
    if (!n || !n->is_text() || !n->chars().empty()) return false;
    html::node* next = html::node::next_after(n, e);
    if (!next || !tflow::caret_metrics_of(*d, v, e, next->start_position(), out)) return false;
  }
  beside_inline_box(v, *d, e, b, out);
  out.element = e;
  return true;
}

bool text_block::caret_rect(html::element* self, html::view* v, const html::bookmark& pos,
                            gool::geom::rect_t<int>& out) const {
  caret_metrics c;
  if (!caret_position_at(v, self, pos, c)) return false;
  // The element's own box answers a place the flow does not hold; a place beside a box in a line
  // keeps its caret line.
  layout_data* flow = text_flow(v, self);
  if (c.kind == caret_beside_box && (!flow || flow->spans.is_empty() || !in_block(self, pos))) {
    out = {c.box_left, c.box_top, c.box_right, c.box_bottom};
    return true;
  }
  layout_data* d = data_of(self);
  gool::geom::rect_t<int> client = self->client_rect(v);
  point scroll = self->scroll_position();
  int64_t dx = int64_t(client.left) - scroll.x - (d ? d->line_origin.x : 0);
  int64_t dy = int64_t(client.top) - scroll.y - (d ? d->line_origin.y : 0);
  // The caret line: the leading edge, or the far edge one past it for a position after its glyph.
  float x = c.x;
  if (c.after) x = c.x_far + (c.x_far >= c.x ? 1.f : 0.f);
  int32_t cx = sat(int64_t(x) + dx);
  out = {cx, sat(c.top + dy), cx, sat(int64_t(c.bottom) - 1 + dy)};
  return true;
}

namespace {

// The element that lays the node out: its owner claim (a text block, or the anonymous wrapper of
// an inline run), else its parent.
html::element* layout_owner_of(const html::node* n) {
  html::element* owner = n->owner();
  return owner ? owner : n->parent();
}

}  // namespace

bool text_block::node_box(html::view* v, html::node* n, gool::geom::rect_t<int>& out) {
  if (!v || !n) return false;
  html::element* block = layout_owner_of(n);
  while (block && !data_of(block)) block = layout_owner_of(block);
  if (!block) return false;
  layout_data* d = measured_flow(block, v);
  if (!d) return false;
  tool::handle<layout_data> keep(d);
  gool::geom::rect_t<int> in_flow;
  if (!tflow::runs_box(*d, n, in_flow)) return false;
  // Flow to content coordinates as painting does, then the content box's place in the view.
  gool::geom::rect_t<int> client = block->client_rect(v);
  point scroll = block->scroll_position();
  point at = block->view_position(v);
  int64_t dx = int64_t(at.x) + client.left - scroll.x - d->line_origin.x;
  int64_t dy = int64_t(at.y) + client.top - scroll.y - d->line_origin.y;
  out = {sat(in_flow.left + dx), sat(in_flow.top + dy), sat(in_flow.right + dx), sat(in_flow.bottom + dy)};
  return true;
}

html::bookmark text_block::range_start(html::view* v, html::element* e) {
  html::bookmark b = e->start_position();
  if (layout_data* d = text_flow(v, e)) tflow::move(*d, v, e, b, tflow::move_flow_start, nullptr);
  return b;
}

html::bookmark text_block::range_end(html::view* v, html::element* e) {
  html::bookmark b = e->end_position();
  if (layout_data* d = text_flow(v, e)) tflow::move(*d, v, e, b, tflow::move_flow_end, nullptr);
  return b;
}

bool text_block::advance(html::view* v, html::element* e, html::bookmark& b, int command, html::text_buffer* out) {
  if (b.node.ptr() == e) return element_class::instance().move_position(e, v, b, command, out);
  layout_data* d = measured_flow(e, v);
  if (!d) return false;
  tool::handle<layout_data> keep(d);
  return tflow::move(*d, v, e, b, command, out);
}

bool text_block::move_position(node* self, html::view* v, html::bookmark& pos, int unit, html::text_buffer* out) const {
  return advance(v, static_cast<html::element*>(self), pos, unit, out);
}

bool text_block::contains_position(html::element* e, const html::bookmark& b) {
  if (!e || e->tag_id() == tag::t_br) return false;
  layout_data* d = data_of(e);
  return d && tflow::contains(*d, b);
}

html::node* text_block::first_content_node(html::element* e) {
  layout_data* d = data_of(e);
  if (!d) return e ? e->first_element_child() : nullptr;
  return d->spans.is_empty() ? nullptr : d->spans[0].node.ptr();
}

html::node* text_block::last_content_node(html::element* e) {
  layout_data* d = data_of(e);
  if (!d) return e ? e->last_element_child() : nullptr;
  return d->spans.is_empty() ? nullptr : d->spans.last().node.ptr();
}

html::bookmark text_block::first_caret_position(node* self) const {
  layout_data* d = data_of(static_cast<html::element*>(self));
  if (!d || d->spans.is_empty()) return element_class::first_caret_position(self);
  return tflow::bookmark_at(*d, 0);
}

html::bookmark text_block::last_caret_position(node* self) const {
  layout_data* d = data_of(static_cast<html::element*>(self));
  if (!d || d->spans.is_empty()) return element_class::last_caret_position(self);
  int32_t last = tflow::last_caret_index(*d);
  return tflow::bookmark_at(*d, last, d->char_at(last) != u'\n');
}

}  // namespace html
