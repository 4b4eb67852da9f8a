// How the caret passes over elements: the element's single steps forward and backward, its
// caret-stop tests, its unit steps, its first and last caret places, and the position under a
// point of a plain element. Text blocks and the layout classes override what they lay out.
#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_geometry.h"
#include "html/dom/range_iterator.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/layout/element_extents.h"
#include "tool/mul_div.h"

namespace html {

namespace {

int32_t read_index(int32_t pos) { return pos == bookmark::unset || pos == bookmark::unset + 1 ? 0 : pos; }

// A disabled element or one a content-editable parent treats as a control, or an editable inline
// box: the caret passes over it whole.
bool caret_opaque(html::element* e) {
  return e->is_disabled_chain() || ((e->state & state_content_editable) && e->is_inline_box_in_view());
}

// The place after the last child: the node after it in the document for an engine-made element
// (the empty position when none), else the place after the element in its parent.
bookmark past_last_child(html::element* e) {
  const int n = e->child_count();
  if ((e->flags & flag_generated) && n > 0) {
    html::node* next = html::node::next_after(e->child(n - 1), e->document());
    return next ? next->position_in_parent(false) : bookmark();
  }
  return e->position_in_parent(true);
}

bookmark before_first_child(html::element* e) {
  if ((e->flags & flag_generated) && e->child_count() > 0) {
    html::node* prev = html::node::previous_before(e->child(0), e->document());
    return prev ? prev->position_in_parent(true) : bookmark();
  }
  return e->position_in_parent(false);
}

// A neighbour that is a text block or begins (ends) with one takes the caret stop at this edge.
bool text_block_beside(html::element* sibling, bool first) {
  if (sibling->is_text_block()) return true;
  html::element* inner = first ? sibling->first_visited() : sibling->first_visited_reverse();
  return inner && inner->is_text_block();
}

// Block tags whose boxes keep a caret stop of their own even when empty.
bool keeps_own_stop(int tag_id) {
  switch (tag_id) {
    case tag::t_ul: case tag::t_ol: case tag::t_dl: case tag::t_dir: case tag::t_menu: case tag::t_pre:
    case tag::t_blockquote: case tag::t_dd: case tag::t_li: case tag::t_table: case tag::t_figure:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Element steps: after child i goes before child i + 1, before child i into the child's start; past
// the ends to the places beside the element in its parent. An engine-made element continues at
// the node after (before) its children in the document. Stale indexes read clamped.
bool element_class::next_char(node* self, bookmark& pos, char16_t& c) const {
  c = 0;
  auto* e = static_cast<html::element*>(self);
  const int n = e->child_count();
  if (caret_opaque(e)) {
    pos = pos.same_as(self->end_position()) ? self->position_in_parent(true) : self->end_position();
    return true;
  }
  int64_t i = read_index(pos.pos);
  if (i < 0) i = 0;
  if (pos.after) {
    if (i + 1 < n) {
      pos = bookmark(self, int32_t(i + 1), false);
      return true;
    }
    pos = past_last_child(e);
    return true;
  }
  if (i < n)
    pos = e->child(int(i))->start_position();
  else if (n > 0)
    pos = past_last_child(e);  // before a child past the last is the end: step on from there
  else
    pos = self->end_position();
  return true;
}

bool element_class::previous_char(node* self, bookmark& pos, char16_t& c) const {
  c = 0;
  auto* e = static_cast<html::element*>(self);
  const int n = e->child_count();
  if (caret_opaque(e)) {
    pos = pos.same_as(self->start_position()) ? self->position_in_parent(false) : self->start_position();
    return true;
  }
  int64_t i = read_index(pos.pos);
  if (pos.after) {
    if (i >= n) i = n - 1;
    pos = i >= 0 && i < n ? e->child(int(i))->end_position() : self->start_position();
    return true;
  }
  if (i > n) i = n;
  if (i - 1 >= 0) {
    pos = bookmark(self, int32_t(i - 1), true);
    return true;
  }
  pos = before_first_child(e);
  return true;
}

bool element_class::is_caret_stop_forward(node* self, html::view* v, const bookmark& pos) const {
  if (!pos.same_as(self->end_position()) && !pos.same_as(self->start_position())) return false;
  return static_cast<html::element*>(self)->is_atomic(v);
}

bool element_class::is_caret_stop_backward(node* self, html::view* v, const bookmark& pos) const {
  auto* e = static_cast<html::element*>(self);
  const bool at_end = pos.same_as(self->end_position());
  if (!at_end && !pos.same_as(self->start_position())) return false;
  if (e->tag_id() == tag::t_br) {
    if (at_end) return false;
    html::node* prev = self->previous_sibling();
    return !prev || (prev->is_element() && static_cast<html::element*>(prev)->tag_id() == tag::t_br);
  }
  if (e->is_atomic(v)) return true;
  if (at_end) {
    if (html::element* s = e->next_element_sibling()) {
      if (text_block_beside(s, true)) return false;
    } else if (html::node* s = self->next_sibling(); s && !s->is_space()) {
      return false;
    }
  } else {
    if (html::element* s = e->previous_element_sibling()) {
      if (text_block_beside(s, false)) return false;
    } else if (html::node* s = self->previous_sibling(); s && !s->is_space()) {
      return false;
    }
  }
  if (!e->is_block_box(v)) return false;
  return e->is_inline_box(v) || keeps_own_stop(e->tag_id());
}

bool element_class::is_at_start(node*, const bookmark& pos) const { return read_index(pos.pos) == 0 && !pos.after; }
bool element_class::is_at_end(node* self, const bookmark& pos) const {
  int n = static_cast<html::element*>(self)->child_count();
  return read_index(pos.pos) == (n > 1 ? n - 1 : 0) && pos.after;
}

bool element_class::move_position(node* self, html::view* v, bookmark& pos, int unit, text_buffer*) const {
  char16_t c = 0;
  switch (unit) {
    case 0:
    case 1: {
      bool rtl = enum_value(static_cast<html::element*>(self)->style(v, nullptr, 0)->direction) != 0;
      return (unit == 0) == rtl ? self->next_char(pos, c) : self->previous_char(pos, c);
    }
    case 2: return self->next_char(pos, c);
    case 3: return self->previous_char(pos, c);
    default: return true;  // the finer units belong to the text blocks
  }
}

namespace {
// The first caret stop that repeated moves of `kind` reach from `from`; `from` itself for an
// atomic element or when none is reached.
bookmark caret_place_reached(html::element* e, const bookmark& from, int kind) {
  html::view* v = e->view();
  if (!e->is_atomic(v)) {
    bookmark q = from;
    gool::geom::point_t<int> pt{0, 0};
    while (e->move_caret(v, q, kind, pt))
      if (q.is_live() && q.node->is_caret_stop_backward(v, q)) return q;
  }
  return from;
}
}  // namespace

// Kind-2 moves from the start, kind-3 moves from the end.
bookmark element_class::first_caret_position(node* self) const {
  return caret_place_reached(static_cast<html::element*>(self), self->start_position(), 2);
}

bookmark element_class::last_caret_position(node* self) const {
  return caret_place_reached(static_cast<html::element*>(self), self->end_position(), 3);
}

html::bookmark element_class::first_caret_stop(html::element* self, html::view* v) const {
  range_iterator it(self->start_position(), self->end_position(), true);
  for (bookmark b; it.next(b);)
    if (b.is_within_node(self) && b.node->is_caret_stop_backward(v, b)) return b;
  return self->start_position();
}

html::bookmark element_class::last_caret_stop(html::element* self, html::view* v) const {
  range_iterator it(self->start_position(), self->end_position(), false);
  for (bookmark b; it.next(b);)
    if (b.is_within_node(self) && b.node->is_caret_stop_backward(v, b)) return b;
  return self->end_position();
}

namespace {

// Handing a nested plain element's hit test back to the loop that asked for it, so that nested
// block-level elements are walked without one nested call per level.
struct point_handoff {
  html::element* target = nullptr;
  html::element* next = nullptr;
  gool::geom::point_t<int> pt;
};
thread_local point_handoff* pending_handoff = nullptr;

}  // namespace

// The first block-level element between the child under the point and this one answers for the
// point in its own coordinates; without one, the element's left or right half.
html::bookmark element_class::position_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt) const {
  if (point_handoff* h = pending_handoff; h && h->target == self) {
    pending_handoff = nullptr;
    h->next = self;
    h->pt = pt;
    return bookmark();
  }
  html::element* at = self;
  for (;;) {
    html::element* block = nullptr;
    for (html::element* c = at->child_at_point(v, pt, false); c && c != at; c = c->owner_or_parent()) {
      if (c->is_block_level(v)) {
        block = c;
        break;
      }
    }
    if (!block) {
      gool::geom::rect_t<int> box = hit_box(v, at, 0);
      return bookmark(at, 0, int64_t(pt.x) >= (int64_t(box.left) + box.right) / 2);
    }
    // The block's place inside `at`: its layout positions summed up the chain.
    gool::geom::point_t<int> d = layout_offset_within(v, block, at);
    gool::geom::point_t<int> inner{tool::saturate_i32(int64_t(pt.x) - d.x), tool::saturate_i32(int64_t(pt.y) - d.y)};
    point_handoff h;
    h.target = block;
    point_handoff* outer = pending_handoff;
    pending_handoff = &h;
    bookmark answer = block->position_at_point(v, inner);
    pending_handoff = outer;
    if (!h.next) return answer;  // the block's layout answered
    at = h.next;
    pt = h.pt;
  }
}

}  // namespace html
