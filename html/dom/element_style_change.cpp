// What follows a new computed style of an element: the owner's marks, the behaviour chain, the
// positioned list, animations and the view's update, generated content, the scroll-bar relayout
// after an overflow change, style bindings, a pending value, the ready state and the cursor; the
// repaint of an element's area; and the two subtree walks that drop style-derived state
// (restyle_heavy) and re-apply style bindings (apply_style_bindings), both with work lists.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_delegate.h"
#include "html/dom/element_generated.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/dom/tree_walk.h"
#include "html/layout/element_extents.h"
#include "html/layout/floats_ctx.h"
#include "html/layout/positioned_list.h"
#include "html/paint/keyframes_animator.h"
#include "html/paint/style_animations.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"

namespace html {

namespace {

// Set at an element's first styling; documents never get it.
constexpr uint64_t state_ready = state_bit(30);

bool is_empty_style(const html::style* s) { return !s || s == html::style::shared_empty(); }
bool names_script_binding(const html::style* s) { return s && (!s->prototype_name.is_empty() || s->aspects); }

bool rendered(const html::style* s) {
  return !is_empty_style(s) && enum_value(s->display) != display_none && enum_value(s->visibility) != visibility_none;
}

bool visible(const html::style* s) { return rendered(s) && enum_value(s->visibility) == visibility_visible; }

// The document counts as loaded once its view has loaded it: not 0 (left its view), -1 or 255.
bool loaded(const html::document* d) { return d && d->load_state != 0 && d->load_state != -1 && d->load_state != 255; }

// Runs update_animations with the element marked as the one whose animations are starting.
void start_animations(html::element* self, html::view* v, html::document* d, const html::style* from, int k) {
  html::element* was = html::set_element_under_animation_start(self);
  html::update_animations(self, v, d, from, k);
  html::set_element_under_animation_start(was);
}

// The element leaves the list of the positioning container that holds it.
void leave_positioned_list(html::element* self) {
  html::element* container = self->rare().positioned_in.ptr();
  if (!container) return;
  if (html::positioned_list* list = html::positioned_list::of(container))
    list->remove(self);
  else
    self->rare_for_write().positioned_in.clear();
}

// The element keeps the delegate that relayouts it with its scroll bars and posts that same
// object: posting it again while it waits in the view's queue adds nothing.
void post_scrollbar_relayout(html::element* self, html::view* v) {
  using relayout = html::element_delegate<>;
  tool::handle<tool::resource>& kept = self->rare_for_write().scrollbar_relayout;
  auto* delegate = static_cast<relayout*>(kept.ptr());
  if (!delegate || delegate->in_view != v) {
    delegate = new relayout(self, &html::element::relayout_with_scrollbars_true, v);
    kept = delegate;
  }
  v->post_closure(delegate, true);
}

}  // namespace

void element_class::on_style_changed(html::element* self, html::view* v, html::document* d) const {
  html::style* now = self->computed_.ptr();
  if (is_empty_style(now)) return;
  tool::handle<html::element> hold(self);
  tool::handle<html::style> held_now(now);
  // The previous computed style P and the last displayed style D as they were on entry.
  tool::handle<html::style> previous = self->previous_computed_;
  if (!previous) previous = html::style::shared_empty();
  tool::handle<html::style> displayed = self->last_displayed_;
  // The new style becomes the one the next change compares with; the last displayed style
  // follows it while the element is not rendered.
  self->previous_computed_ = now;
  if (is_empty_style(self->last_displayed_.ptr()) || !rendered(now)) self->last_displayed_ = now;

  // The owner learns that a child has a transform or letter spacing.
  if (html::element* owner = self->owner_or_parent()) {
    if (now->transform_list) owner->flags |= flag_child_transform;
    if (now->letter_spacing.unit() != 0) {
      owner->flags |= flag_letter_spacing;
      self->flags |= flag_letter_spacing;
    }
  }

  // The behaviour chain follows the new style; an element being unbound or without a parent
  // ends the processing here.
  if (!self->update_behaviors_from_style(v, previous.ptr(), now)) return;
  // A behaviour that reset the style had it computed again, and a changed style was processed by
  // that nested run: this one, with the replaced style, stops here so nothing runs twice.
  if (self->previous_computed_.ptr() != now) return;

  // A static element, or one whose stacking order changed, leaves its container's list; the
  // container's next layout lists it again where it belongs.
  if (enum_value(now->position) == position_static || enum_value(now->z_index) != enum_value(previous->z_index))
    leave_positioned_list(self);

  if (!d) d = self->document();
  bool may_animate = v && !v->animations_disabled && !(self->flags & flag_behavior_update);
  if (is_empty_style(previous.ptr())) {
    // First styling: only a keyframe animation starts, from the (empty) last displayed style.
    if (is_empty_style(displayed.ptr()) && may_animate && has_animation(now) &&
        html::element_under_animation_start() != self)
      start_animations(self, v, d, displayed.ptr(), 4);
  } else {
    const html::style* used = self->current_style();
    int k = html::style::change_class(*used, *previous);
    // Transitions run from the previous computed style. The last displayed style stays the
    // first style of an element that stays rendered: from it a hover-out would not transition
    // and a second change would start from a stale value. While the element was not rendered
    // the two are the same style.
    if (loaded(d) && may_animate && !is_empty_style(self->last_displayed_.ptr()))
      start_animations(self, v, d, previous.ptr(), k);
    if (k != 0 && v) {
      used = self->current_style();
      html::element* target = self;
      if (rendered(previous.ptr()) && !rendered(used))
        if (html::element* owner = self->owner_or_parent()) target = owner;
      if (k == 1 || k == 2) self->repaint_box(v);
      if (k >= 2) v->request_update(target, uint32_t(k));
      bool was_visible = visible(previous.ptr()), is_visible = visible(self->current_style());
      if (was_visible != is_visible) v->notify_visual_status(self, is_visible ? 1 : 0);
    }
  }

  html::update_generated_content(self, v, now);

  if (v && !is_empty_style(previous.ptr()) &&
      (enum_value(now->overflow_x) != enum_value(previous->overflow_x) ||
       enum_value(now->overflow_y) != enum_value(previous->overflow_y)))
    post_scrollbar_relayout(self, v);

  // A style naming a script class or aspects marks its document for the class-binding walk.
  if (d && names_script_binding(now)) d->binding = 1;
  if (v) v->bind_element_class(self, previous.ptr());
  // A value set before the element could take it reaches its behaviours now.
  if (v) self->deliver_pending_value(v);

  if (v && is_empty_style(self->current_style())) v->request_update(self, update_resolve_style);
  if (!self->is_document()) self->state |= state_ready;
  const html::style* used = self->current_style();
  if (v && used && used->cursor.ptr() != previous->cursor.ptr()) v->mark_cursor_update();
}

gool::geom::rect_t<int> element_class::repaint_box(html::element* self, html::view* v) const {
  if (!v) return gool::geom::rect_t<int>();
  html::element* root = self->layout_root(v);
  if (!root) return gool::geom::rect_t<int>();
  gool::geom::rect_t<int> hit = hit_box(v, root, 0), ink = ink_box(v, root, 0);
  gool::geom::rect_t<int> area{std::min(hit.left, ink.left), std::min(hit.top, ink.top), std::max(hit.right, ink.right),
                               std::max(hit.bottom, ink.bottom)};
  v->refresh_area(root, area);
  return area;
}

// ---- Subtree walks

namespace {

// Each element below e not reached before in this walk: its generated parts and layout children,
// then its element children. One set for the whole walk: an element that is both a child and a
// child of a layout wrapper (an anonymous block around a run of inline children) is reached once,
// where a set per element would reach it once per wrapper level above it, doubling at each.
void list_below(html::element* e, std::unordered_set<html::element*>& seen, std::vector<tool::handle<html::element>>& out) {
  size_t from = out.size();
  auto take = [&](html::element* c) {
    if (c && seen.insert(c).second) out.push_back(tool::handle<html::element>(c));
  };
  e->visit_layout_children([&](html::element* c) {
    take(c);
    return false;
  });
  for (int i = 0, n = e->child_count(); i < n; ++i) take(as_element(e->child(i)));
  // The work list pops from the end: the first child goes last.
  std::reverse(out.begin() + ptrdiff_t(from), out.end());
}

// Steps of restyle_heavy before the children: false when the element is left as it is.
bool heavy_enter(html::element* e, html::view* v, bool with_layout) {
  if (with_layout) {
    e->purge_caches();
  } else {
    bool styled = (e->state & state_ready) || !is_empty_style(e->current_style());
    if (!(e->flags & flag_layout_in_place) && !styled) return false;
    if (!is_empty_style(e->current_style()) && !rendered(e->current_style())) return false;
  }
  if (v)
    if (html::floats_ctx* f = html::floats_ctx::of(e, false); f && f->has_floats()) f->reset(v);
  return true;
}

void heavy_leave(html::element* e, html::view* v) {
  e->lang_cache.clear();
  e->theme_cache.clear();
  e->reset_layout(v);
  e->reset_style();
}

}  // namespace

void element_class::restyle_heavy(html::element* self, html::view* v, bool flag) const {
  // Children before their parent, with a work list: an entry is seen once before its children
  // (null marker after it) and once after them.
  struct item {
    tool::handle<html::element> e;
    bool children_done;
  };
  std::unordered_set<html::element*> seen{self};
  std::vector<item> work;
  work.push_back({tool::handle<html::element>(self), false});
  std::vector<tool::handle<html::element>> below;
  while (!work.empty()) {
    item it = std::move(work.back());
    work.pop_back();
    html::element* e = it.e.ptr();
    if (it.children_done) {
      heavy_leave(e, v);
      continue;
    }
    if (!heavy_enter(e, v, flag)) continue;
    work.push_back({it.e, true});
    below.clear();
    list_below(e, seen, below);
    for (tool::handle<html::element>& c : below) work.push_back({std::move(c), false});
  }
}

void element_class::apply_style_bindings(html::element* self, html::view* v) const {
  // The element before the elements below it, each once, with a work list.
  std::unordered_set<html::element*> seen{self};
  std::vector<tool::handle<html::element>> work{tool::handle<html::element>(self)};
  html::document* d = self->document();
  while (!work.empty()) {
    tool::handle<html::element> e = std::move(work.back());
    work.pop_back();
    // Every element of the walk is in the root's document: found once, not climbed to per element.
    const html::style* s = d ? e->used_style(v, d, 0) : e->current_style();
    if (v && names_script_binding(s)) {
      const html::style* before = e->previous_computed_.ptr();
      v->bind_element_class(e.ptr(), before ? before : html::style::shared_empty());
    }
    size_t from = work.size();
    list_below(e, seen, work);
    work.erase(std::remove_if(work.begin() + ptrdiff_t(from), work.end(),
                              [](const tool::handle<html::element>& c) { return c->is_document(); }),
               work.end());
  }
}

}  // namespace html
