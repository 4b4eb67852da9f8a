// The view's side of the update queue: update requests, the pending restyle root with its subtree
// style reset, the deferred-change stack and what a batch applies at its end, the flush, popup
// re-placement and the scroll-into-view the deferred scroll requests run.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/positioned_boxes.h"
#include "html/view/style_reset.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"

namespace html {

void view::request_update(html::element* e, uint32_t kind) {
  if (!e) return;
  if (!e->is_connected()) {
    e->reset_layout(nullptr);
    e->style_changed_in(nullptr);
    return;
  }
  if (kind == update_none || e->view() != this) return;
  if (updates.is_empty()) request_idle();  // the first entry asks for the pass that runs it
  updates.add(e, kind);
}

void view::update(html::view* v, html::element* e, uint32_t kind) {
  if (v)
    v->request_update(e, kind);
  else if (e && !e->is_connected()) {
    e->reset_layout(nullptr);
    e->style_changed_in(nullptr);
  }
}

uint32_t view::queued_kind(const html::element* e) const { return updates.level_of(e); }

bool view::schedule_element_update(html::element* e) {
  if (!e) return false;
  if (html::element* root = pending_restyle_root.ptr()) {
    // A strict ancestor replaces the root; an element without children is nobody's ancestor.
    if (root != e && e->child_count() && root->is_inside(e, false)) pending_restyle_root = e;
  } else {
    pending_restyle_root = e;
    request_idle();
  }
  return reset_styles_now(this, e);
}

bool view::defer_change(html::element* e, uint32_t change_flags) {
  if (deferred_changes.is_empty() || deferred_changes.last().element.ptr() != e) return true;
  deferred_changes.last().flags |= change_flags;
  return false;
}

bool view::begin_deferred_changes(html::element* e) {
  if (!deferred_changes.is_empty() && deferred_changes.last().element.ptr() == e) return false;
  deferred_changes.push(deferred_entry{tool::handle<html::element>(e), 0});
  return true;
}

void view::end_deferred_changes() {
  if (deferred_changes.is_empty()) return;
  deferred_entry top = deferred_changes.pop();
  if (top.flags == 0 || !top.element) return;
  bool outermost = true;
  for (const deferred_entry& d : deferred_changes)
    if (d.flags != 0) outermost = false;
  apply_deferred_changes(top.element, top.flags, outermost);
}

void view::apply_deferred_changes(html::element* e, uint32_t change_flags, bool) {
  if (!e) return;
  tool::handle<html::element> hold(e);
  if (change_flags & 3) {
    // The children were numbered as they came; their styles and the element's layout follow now.
    int n = e->child_count();
    for (int i = 0; i < n; ++i) {
      html::node* c = e->child(i);
      c->set_node_index(i);
      if (c->is_element()) static_cast<html::element*>(c)->restyle(this);
    }
    e->flags &= ~flag_indexes_valid;
    e->init_state_from_attributes();
    request_update(e, update_relayout);
    int kind = (change_flags & 3) == 3 ? children_exchanged : (change_flags & 1) ? children_added : children_removed;
    children_changed(e, kind);
  } else if (change_flags & 12) {
    e->restyle(this);
    request_update(e, update_remeasure);
  }
}

void view::process_updates() { updates.flush(this); }

void view::flush_updates_now() {
  if (updates.flushing) return;
  tool::handle<html::view> hold(this);
  process_updates();
}

void view::position_popup_element(html::element* e) {
  if (!e) return;
  tool::handle<html::element> hold(e);
  gool::geom::point_t<int> requested = e->position();
  e->reset_layout(this);
  html::element* anchor = e->popup_owner(this);
  if (!anchor) anchor = root_element.ptr();
  html::element* container = anchor ? anchor->positioning_container(this) : nullptr;
  if (!container) container = anchor;
  gool::geom::point_t<int> available = client_size;
  if (container) {
    gool::geom::rect_t<int> box = container->border_box(this, 4);
    // Inclusive rectangles: the width is right - left + 1.
    if (!box.empty()) available = {box.right - box.left + 1, box.bottom - box.top + 1};
  }
  html::layout_positioned(this, e, available, client_size);
  e->set_position(requested);
}

}  // namespace html
