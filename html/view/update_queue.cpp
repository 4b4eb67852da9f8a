// The update queue: adding and merging entries, processing them by level, relaying out upward
// from an element to the first box that bounds the change, the bounded relayout passes, deferred
// scroll requests and the guarded flush that runs them in order.
#include "html/view/update_queue.h"

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/layout/flow_sizing.h"
#include "html/layout/layout_factory.h"
#include "html/view/style_reset.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr gool::geom::rect_t<int> whole_element{0, 0, -1, -1};
constexpr int tag_list_marker = 35;
constexpr int tag_shade = 36;
constexpr uint32_t owner_has_marker = 0x20;
constexpr uint32_t owner_has_shade = 0x40;

bool styled(html::element* e) {
  html::style* s = e->current_style();
  return s && s != html::style::shared_empty();
}

// The box does not follow its content: an airborne element, or a styled one whose style passes
// the overflow-box test. A never-styled element never counts.
bool box_bounds_change(html::element* e) {
  if (e->rare().positioned_ctx) return true;
  return styled(e) && html::style::overflow_box_test(*e->current_style());
}

bool has_layout_results(html::element* e) {
  return (e->flags & flag_layout_in_place) && e->ldata && !e->ldata->is_shared_default();
}

// The element's measured sizes are dropped: the next measure lays it out again.
void mark_for_relayout(html::element* e) {
  if (e && e->ldata && !e->ldata->is_shared_default()) e->ldata->invalidate_sizes();
}

void mark_and_invalidate(html::element* e) {
  if (!e) return;
  mark_for_relayout(e);
  e->flags &= ~flag_layout_styled;
}

// A list marker or shade: it is laid out again with its owner, whose flag saying so is cleared.
bool relayout_generated_part(html::element* e) {
  int tag = e->tag_id();
  if (tag != tag_list_marker && tag != tag_shade) return false;
  mark_for_relayout(e);
  if (html::element* owner = e->owner_or_parent())
    owner->layout_flags &= ~(tag == tag_list_marker ? owner_has_marker : owner_has_shade);
  return true;
}

bool is_popup(html::element* e) { return (e->state & state_popup) != 0; }

// Lays the element out again where it stands: in place inside a laid-out parent, at the client
// size for a root.
void ensure_measured(html::view* v, html::element* e) {
  e->ensure_measured(v);
  if (e->is_laid_out(v)) return;
  html::element* p = e->owner_or_parent();
  if (p && p->ldata && !p->ldata->is_shared_default()) {
    e->relayout_in_place(v);
    return;
  }
  if (!p && v->client_size.x > 0 && v->client_size.y > 0) e->layout_at_size(v, v->client_size);
}

}  // namespace

uint32_t update_queue::level_of(const html::element* e) const {
  for (size_t i = entries.size(); i-- > 0;)
    if (entries[i].element.ptr() == e) return entries[i].level;
  return 0;
}

void update_queue::add(html::element* e, uint32_t level) {
  // An entry the running flush has processed already must not swallow the request.
  for (size_t i = processing_at; i < entries.size(); ++i)
    if (entries[i].element.ptr() == e) {
      if (level > entries[i].level) entries[i].level = level;
      return;
    }
  entries.push(entry{tool::handle<html::element>(e), level});
}

void update_queue::add_to_relayout_list(html::element* e) {
  for (const tool::handle<html::element>& x : relayout_list)
    if (x.ptr() == e) return;
  relayout_list.push(tool::handle<html::element>(e));
}

void update_queue::relayout_from(html::view* v, html::element* start) {
  if (!start || relayout_generated_part(start)) return;
  tool::handle<html::element> hold(start);
  html::element* listed = nullptr;
  for (const tool::handle<html::element>& x : relayout_list)
    if (x.ptr() != start && start->is_inside(x, false)) {
      listed = x;
      break;
    }
  for (html::element* x = start;; x = x->owner_or_parent()) {
    if (!x) {
      // Fell off the top: the whole document is laid out again.
      if (html::element* doc = v->root_element.ptr()) {
        v->refresh();
        mark_for_relayout(doc);
        add_to_relayout_list(doc);
      }
      return;
    }
    if (is_popup(x)) {
      mark_for_relayout(x);
      add_to_relayout_list(x);
      return;
    }
    if (listed) {
      if (x == listed) return;
    } else if (x != start && has_layout_results(x) && box_bounds_change(x)) {
      v->refresh_element(x, whole_element);
      mark_for_relayout(x);
      add_to_relayout_list(x);
      return;
    }
    mark_for_relayout(x);
  }
}

void update_queue::relayout(html::view* v, html::element* e) {
  if (!e || relayout_generated_part(e)) return;
  tool::handle<html::element> hold(e);
  reset_styles_now(v, e);
  e->flags &= ~flag_layout_styled;
  if (!is_popup(e) && !box_bounds_change(e)) {
    html::element* p = e->owner_or_parent();
    mark_and_invalidate(p);
    if (html::element* dp = e->parent(); dp && dp != p) mark_and_invalidate(dp);
  }
  if (e->is_out_of_flow(v)) mark_and_invalidate(e->containing_block(v));
  relayout_from(v, e);
}

void update_queue::process_entry(html::view* v, html::element* e, uint32_t level) {
  if (!e || !e->is_connected()) return;
  tool::handle<html::element> hold(e);
  ++processed;
  switch (level) {
    case update_none:
      return;
    case update_relayout_from_root: {
      html::element* root = e->layout_root(v);
      if (!root) root = e;
      v->refresh_element(root, whole_element);
      relayout_from(v, root);
      return;
    }
    case update_remeasure: {
      html::element* p = e->owner_or_parent();
      if (p && p->layout_kind() == kind_text)
        relayout(v, e);
      else
        relayout_from(v, e);
      return;
    }
    case update_relayout:
      relayout(v, e);
      return;
    case update_resolve_style:
      e->style(v, nullptr, 1);
      return;
    default: {
      // A repaint: the block root's whole area, then a restyle of the element.
      html::element* root = e->block_container(true);
      if (!root)
        for (root = e; root->owner_or_parent();) root = root->owner_or_parent();
      v->refresh_element(root, whole_element);
      v->schedule_element_update(e);
      return;
    }
  }
}

void update_queue::relayout_pass(html::view* v) {
  relayout_swap.clear();
  relayout_swap.swap(relayout_list);
  for (size_t i = 0; i < relayout_swap.size(); ++i) {
    tool::handle<html::element> e = relayout_swap[i];
    if (!e || e->view() != v) continue;
    // A popup keeps the place its window gave it through the new layout that styling may make.
    gool::geom::point_t<int> placed = e->position();
    e->style(v, nullptr, 1);
    ensure_styled(e, v);
    const html::style* s = e->current_style();
    html::element* p = e->owner_or_parent();
    if (is_popup(e) && p && e->document()) {
      v->refresh_element(e, whole_element);
      e->set_position(placed);
      v->position_popup_element(e);
      v->refresh_element(e, whole_element);
      continue;
    }
    bool displayed = s && enum_value(s->display) != display_none;
    // A box fixed by its style (out of flow, anchored by two insets) is measured where it stands.
    if (e->is_anchored_by_insets(v)) {
      if (displayed && enum_value(s->visibility) == visibility_visible) ensure_measured(v, e);
      v->refresh_element(e, whole_element);
      continue;
    }
    // A flow layout other than the default and vertical ones sizes its children itself: the
    // element's relayout parent is measured, which lays the element out with it.
    if (has_flow_above_default(e, v) && !has_vertical_flow(e, v)) {
      ensure_measured(v, p ? p : e.ptr());
      // A parent whose own layout stayed valid lays nothing out: then the element is laid out
      // where it stands, or its children keep the places of a layout that was dropped.
      if (p && displayed) ensure_measured(v, e.ptr());
      continue;
    }
    if (displayed && enum_value(s->visibility) != visibility_none) {
      if (p && p->is_row_like(v)) e = p;
      ensure_measured(v, e);
      v->refresh_element(e, whole_element);
    }
  }
  relayout_swap.clear();
}

void update_queue::flush(html::view* v) {
  if (flushing || !v) return;
  tool::handle<html::view> hold(v);
  struct guard {
    update_queue& q;
    ~guard() {
      q.flushing = false;
      q.processing_at = q.processing_end = 0;
    }
  } g{*this};
  flushing = true;

  // The entries present now; later ones wait for the next flush.
  processing_end = entries.size();
  for (processing_at = 0; processing_at < processing_end;) {
    entry next = entries[processing_at];
    ++processing_at;
    process_entry(v, next.element, entries[processing_at - 1].level);
  }
  tool::array<entry> rest;
  for (size_t i = processing_end; i < entries.size(); ++i) rest.push(entries[i]);
  entries.swap(rest);
  processing_at = processing_end = 0;

  for (int pass = 0; pass < max_relayout_passes && !relayout_list.is_empty(); ++pass) relayout_pass(v);

  // Scroll requests apply to the new layout; those made meanwhile wait for the next flush.
  tool::array<scroll_request> requests;
  requests.swap(scrolls);
  for (const scroll_request& r : requests) {
    tool::handle<html::element> e = r.element.ptr();
    if (!e || !v->shows(e)) continue;
    if (r.kind == scroll_to_position)
      e->set_scroll_position(v, {r.x, r.y}, r.a != 0);
    else
      v->scroll_to_view_now(e, r.kind != 0, r.a ? 3 : 2);
  }

  if (processed != 0) {
    v->recheck_mouse(true);
    processed = 0;
  }
  v->after_update();
  if (!is_empty() || !scrolls.is_empty()) v->request_idle();
}

void update_queue::defer_scroll_to(html::element* e, gool::geom::point_t<int> pt, uint8_t a, uint8_t b) {
  if (!e) return;
  for (scroll_request& r : scrolls)
    if (r.element.ptr() == e) {
      r = scroll_request{r.element, scroll_to_position, pt.x, pt.y, a, b};
      return;
    }
  scroll_request r;
  r.element = e;
  r.kind = scroll_to_position;
  r.x = pt.x;
  r.y = pt.y;
  r.a = a;
  r.b = b;
  scrolls.push(r);
}

void update_queue::defer_scroll_into_view(html::element* e, uint32_t alignment, int how) {
  if (!e) return;
  uint8_t smooth = how > 2 ? 1 : 0;
  for (scroll_request& r : scrolls)
    if (r.element.ptr() == e) {
      r = scroll_request{r.element, alignment, 0, 0, smooth, 0};
      return;
    }
  scroll_request r;
  r.element = e;
  r.kind = alignment;
  r.a = smooth;
  scrolls.push(r);
}

void update_queue::clear() {
  entries.clear();
  relayout_list.clear();
  relayout_swap.clear();
  scrolls.clear();
  processed = 0;
}

}  // namespace html
