// The element's style operations: the used style through its provider, resetting styles and the
// view's hold on an element (hover, focus, capture), the subtree reset of a removed element,
// restyling, layout resets, visiting in layout order, language and theme changes. What follows a
// new computed style is element_style_change.cpp.
#include <algorithm>
#include <vector>

#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"
#include "html/layout/scrollbar.h"
#include "html/view/ctl.h"
#include "html/view/view.h"

namespace html {

namespace {
const gool::geom::rect_t<int> whole_area{0, 0, -1, -1};
}

html::style* element_class::used_style(html::element* self, html::view* v, html::document* d, int) const {
  if (self->current_style() == html::style::shared_empty()) {
    html::document* doc = d ? d : self->document();
    if (doc) self->ensure_style(v, doc, true, false);
  }
  return self->current_style();
}

html::style* element_class::used_style_now(html::element* self) const {
  html::document* doc = self->document();
  return self->used_style(doc ? doc->view() : nullptr, doc, 0);
}

html::style_provider* element_class::style_provider(html::element* self) const { return self; }

void element_class::reset_style(html::element* self) const {
  if (html::css_content* c = self->generated_content())
    for (html::element* p : {c->before.ptr(), c->after.ptr(), c->marker.ptr()})
      if (p) p->reset_style();
  if (html::ctl* first = self->first_behavior()) first->on_style_reset(self);
  // The bars' part styles came from the style that goes.
  if (html::layout_data* d = self->ldata.ptr(); d && !d->is_shared_default())
    for (html::scrollbar* bar : {d->vbar.ptr(), d->hbar.ptr()})
      if (bar) bar->reset_styles();
  if (self->flags & flag_styling) return;
  self->used_ = html::style::shared_empty();
  self->computed_ = html::style::shared_empty();
}

void element_class::restyle(html::element* self, html::view* v) const {
  if (v) v->schedule_element_update(self);
}

void element_class::reset_style_and_view_state(html::element* self, html::view* v) const {
  self->flags &= ~flag_child_transform;
  self->reset_style();
  if (!v) return;
  if ((self->state & state_hover) && v->hover_element.ptr() == self) {
    v->hover_element = self->parent();
    self->state &= ~(state_hover | state_hover_edges);
  }
  if ((self->state & state_focus) && v->focus_element.ptr() == self) {
    v->set_focus_async(self->parent());
    self->state &= ~state_focus;
  }
  if (v->capture_element.ptr() == self) v->capture_element = nullptr;
}

void element_class::notify_removed(html::element* self, html::view* v, bool all) const {
  // Descendants are reset before their ancestors; an unstyled element's subtree is skipped unless
  // `all` is set. A work list keeps the stack flat for deep trees.
  struct item {
    html::element* e;
    bool children_done;
  };
  std::vector<item> work{{self, false}};
  while (!work.empty()) {
    item it = work.back();
    work.pop_back();
    if (it.children_done || (!all && it.e->current_style() == html::style::shared_empty())) {
      it.e->reset_style_and_view_state(v);
      continue;
    }
    work.push_back({it.e, true});
    it.e->visit_layout_children([&work](html::element* c) {
      work.push_back({c, false});
      return false;
    });
  }
}

void element_class::restyle_now(html::element* self, html::view* v) const {
  self->flags &= ~flag_child_transform;
  self->used_ = html::style::shared_empty();
  self->computed_ = html::style::shared_empty();
  self->ensure_style(v, self->document(), true, false);
  const html::style& s = *self->current_style();
  bool shown = is_set(s.display) && s.display != display_none && enum_value(s.visibility) != visibility_none;
  if (shown && enum_value(s.visibility) == visibility_visible)
    self->visit_layout_children([v](html::element* c) {
      c->restyle(v);
      return false;
    });
}

void element_class::style_changed(html::element* self, html::view* v) const {
  self->reset_style();
  self->style(v, nullptr, 1);
}

void element_class::style_changed_in(html::element* self, html::view* v) const {
  if (!v) return self->reset_style();
  v->refresh_area(self, whole_area);
  self->restyle(v);
}

void element_class::layout_changed_in(html::element* self, html::view* v) const {
  self->ldata->drop_positioned_cache();
  if (v) v->refresh_area(self, whole_area);
}

namespace {
// Empties a cache of the element and of every element below it, in pre-order with a work list;
// with a view, each element's behaviours are told, first to last, before its children.
void clear_down(html::element* self, html::view* v, tool::wstring html::element::*cache,
                void (html::ctl::*told)(html::view*, html::element*)) {
  if (!v) v = self->view();
  std::vector<tool::handle<html::element>> work{tool::handle<html::element>(self)};
  while (!work.empty()) {
    tool::handle<html::element> e = std::move(work.back());
    work.pop_back();
    (e.ptr()->*cache).clear();
    if (v)
      for (tool::handle<html::ctl> b(e->first_behavior()); b;) {
        (b.ptr()->*told)(v, e.ptr());
        b = b->next;
      }
    size_t from = work.size();
    for (int i = 0, n = e->child_count(); i < n; ++i)
      if (html::element* c = as_element(e->child(i))) work.push_back(tool::handle<html::element>(c));
    std::reverse(work.begin() + std::ptrdiff_t(from), work.end());
  }
}
}  // namespace

void element_class::lang_changed(html::element* self, html::view* v) const {
  clear_down(self, v, &html::element::lang_cache, &html::ctl::on_lang_changed);
}
void element_class::theme_changed(html::element* self, html::view* v) const {
  clear_down(self, v, &html::element::theme_cache, &html::ctl::on_theme_changed);
}

// ---- Visiting

namespace {
// The generated part of a kind (::before, ::after, ::marker, ::shade).
html::element* part(html::element* e, int kind) {
  html::css_content* c = e->generated_content();
  return c ? c->part(kind) : nullptr;
}

bool offer(const element_predicate& pred, html::element* e) { return e && pred(e); }
}  // namespace

bool element_class::visit_layout_children(html::element* self, const element_predicate& pred) const {
  if (offer(pred, part(self, tag::t_before))) return true;
  for (int i = 0; i < self->child_count(); ++i)
    if (offer(pred, as_element(self->child(i)))) return true;
  return offer(pred, part(self, tag::t_after)) || offer(pred, part(self, tag::t_marker)) ||
         offer(pred, part(self, tag::t_shade));
}

bool element_class::visit_layout_children_reverse(html::element* self, const element_predicate& pred) const {
  if (offer(pred, part(self, tag::t_marker)) || offer(pred, part(self, tag::t_shade)) ||
      offer(pred, part(self, tag::t_after)))
    return true;
  if (for_each_reverse(self->children, [&pred](node* c) { return offer(pred, as_element(c)); })) return true;
  return offer(pred, part(self, tag::t_before));
}

bool element_class::visit_children(node* self, const node_predicate& pred) const {
  auto* e = static_cast<html::element*>(self);
  for (int kind : {int(tag::t_marker), int(tag::t_shade), int(tag::t_after), int(tag::t_before)})
    if (html::element* p = part(e, kind))
      if (pred(p)) return true;
  for (int i = 0; i < e->child_count(); ++i)
    if (node* c = e->child(i))
      if (pred(c)) return true;
  return false;
}

bool element_class::visit_nodes(html::element* self, const node_predicate& pred) const {
  return self->visit_layout_children([&pred](html::element* e) { return pred(e); });
}

html::element* element_class::first_visited(html::element* self) const {
  html::element* found = nullptr;
  self->visit_layout_children([&found](html::element* e) { return (found = e) != nullptr; });
  return found;
}

html::element* element_class::first_visited_reverse(html::element* self) const {
  html::element* found = nullptr;
  self->visit_layout_children_reverse([&found](html::element* e) { return (found = e) != nullptr; });
  return found;
}

void element_class::notify_nodes(html::element* self, const node_notice& op, uintptr_t a, uintptr_t b) const {
  self->visit_layout_children([&op, a, b](html::element* e) {
    op(e, a, b);
    return false;
  });
}

}  // namespace html
