// The element's side of the accessibility layer: navigation between neighbours in layout order,
// the accessible children, focus, state, hit test and default action. The behaviours of the
// element are asked first, in chain order, wherever they may answer.
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html {

namespace {

// Layouts whose children follow each other vertically: block, block-vertical, grid, tables,
// stack, image, SVG and documents.
bool lays_out_in_block_order(html::element* parent) {
  if (parent->is_document()) return true;
  switch (parent->layout_kind()) {
    case 0: case 1: case 5: case 7: case 8: case 9: case 15: case 16:
      return true;
    default:
      return false;
  }
}

// Layouts whose children follow each other horizontally: rows, horizontal wraps, text blocks.
bool lays_out_horizontally(html::element* parent) {
  if (parent->is_document()) return false;
  int kind = parent->layout_kind();
  return kind == 2 || kind == 3 || kind == 10;
}

}  // namespace

html::element* element_class::accessible_navigate(html::element* self, int direction, html::element*) const {
  html::element* parent = self->parent();
  switch (direction) {
    case 1:  // up
    case 2:  // down
      if (!parent || !lays_out_in_block_order(parent)) return nullptr;
      return direction == 1 ? self->previous_visited() : self->next_visited();
    case 3:  // left
    case 4:  // right
      if (!parent || !lays_out_horizontally(parent)) return nullptr;
      return direction == 3 ? self->previous_visited() : self->next_visited();
    case 5:  // next
      return parent ? self->next_visited() : nullptr;
    case 6:  // previous
      return parent ? self->previous_visited() : nullptr;
    case 7:  // first child
      return self->first_visited();
    case 8:  // last child
      return self->first_visited_reverse();
    default:
      return nullptr;
  }
}

bool element_class::accessible_children(html::element* self, html::node_list& out) const {
  if (self->for_each_behavior([self, &out](html::ctl* b) { return b->accessible_children(self, out); }))
    return false;
  // The child array is pinned: a visibility query may restyle, never reshape, the tree.
  html::node_list kids = self->children;
  for (const tool::handle<html::node>& n : kids) {
    if (!n) continue;
    if (n->is_text()) {
      if (!n->is_space()) out.push(n);
      continue;
    }
    if (!n->is_element()) continue;
    if (static_cast<html::element*>(n.ptr())->accessible_present(n->view())) out.push(n);
  }
  return true;
}

html::element* element_class::accessible_focus(html::element* self, html::view* v) const {
  html::element* found = nullptr;
  if (self->for_each_behavior([self, v, &found](html::ctl* b) { return b->accessible_focus(v, self, found); }))
    return found;
  return (self->state & state_focus) ? self : nullptr;
}

bool element_class::is_accessible_object(html::element* self, html::view* v) const {
  return self->for_each_behavior([self, v](html::ctl* b) { return b->is_accessible_object(v, self); });
}

uint64_t element_class::accessible_state(html::element* self, html::view* v) const {
  uint64_t word = self->state;
  self->for_each_behavior([self, v, &word](html::ctl* b) { return b->accessible_state(v, self, word); });
  return word;
}

html::element* element_class::accessible_hit_test(html::element* self, html::view* v, gool::geom::point_t<int> pt) const {
  html::element* q = self->child_at_point(v, pt, true);
  if (!q || q == self) return q;
  // The nearest accessible object above the hit, not beyond the popup that holds it.
  for (html::element* r = q->popup_aware_parent(v); r; r = r->popup_aware_parent(v)) {
    if (r->is_accessible_object(v)) return r;
    if (r->state & state_popup) break;
  }
  return q;
}

bool element_class::accessible_do_default(html::element* self, html::view* v) const {
  if (!v) return false;
  tool::handle<html::element> hold(self);
  html::event_behavior activate(self, self, ACTIVATE_CHILD, 0);
  return v->send_event(activate);
}

}  // namespace html
