// The element operations around the cascade: ensure_style (share a sibling's style or run the
// cascade, then report a change), the sibling-sharing test, the parent's style, the view's root
// style and the styling of a whole subtree.
//
// Deep trees cost no stack: unstyled ancestors are styled top down in a loop, each of them finding
// its own parent styled already, and a subtree is walked with an explicit stack.
#include <vector>

#include "html/css/style.h"
#include "html/css/style_object.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/table_classes.h"

namespace html {

namespace {

constexpr uint32_t layout_flag_svg_content = 0x200;

// Sets and clears the styling-in-progress flag around one ensure_style.
class styling_scope {
 public:
  explicit styling_scope(html::element* e) : e_(e) { e_->flags |= flag_styling; }
  ~styling_scope() { e_->flags &= ~flag_styling; }
  styling_scope(const styling_scope&) = delete;
  styling_scope& operator=(const styling_scope&) = delete;

 private:
  html::element* e_;
};

bool unstyled(const html::element* e) { return e->current_style() == html::style::shared_empty(); }

// Styles the unstyled ancestors of `e`, outermost first. They belong to `d` up to the first
// document on the way (a frame's content); above it each finds its own document.
void style_ancestors(html::element* e, html::view* v, html::document* d) {
  struct step {
    html::element* e;
    html::document* d;
  };
  std::vector<step> chain;
  html::document* owner = d;
  for (html::element* p = e->parent(), *below = e; p && unstyled(p) && !(p->flags & flag_styling);
       below = p, p = p->parent()) {
    if (below->is_document()) owner = nullptr;
    chain.push_back({p, owner});
  }
  for (size_t i = chain.size(); i-- > 0;) chain[i].e->style(v, chain[i].d, 1);
}

bool same_attributes(const attribute_list& a, const attribute_list& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const attribute_entry& x = a.item(ptrdiff_t(i));
    const attribute_entry& y = b.item(ptrdiff_t(i));
    if (x.name != y.name || x.value != y.value) return false;
  }
  return true;
}

bool has_live_extras(const html::element* e) {
  const html::element::rare_fields& r = e->rare();
  return r.runtime_style_map || r.animations || r.behaviors;
}

int32_t flow_kind(const html::style* s) { return s ? enum_value(s->flow) : 0; }
int32_t display_of(const html::style* s) { return s ? enum_value(s->display) : 0; }

}  // namespace

html::style* element_class::parent_style(html::element* self, html::view* v) const {
  if (html::element* p = self->parent()) return p->style(v, nullptr, 1);
  return view_root_style(v);
}

void element_class::style_descendants(html::element* self, html::view* v) const {
  // Each element is styled with its document, found once per document rather than per element.
  struct item {
    html::element* e;
    html::document* d;
  };
  html::document* top = self->is_document() ? static_cast<html::document*>(self) : self->document();
  self->style(v, top, 1);
  std::vector<item> work;
  auto push_children = [&work](html::element* e, html::document* d) {
    html::document* inner = e->is_document() ? static_cast<html::document*>(e) : d;
    for (int i = e->child_count(); i-- > 0;)
      if (html::node* c = e->child(i); c && c->is_element() && unstyled(static_cast<html::element*>(c)))
        work.push_back({static_cast<html::element*>(c), inner});
  };
  push_children(self, top);
  while (!work.empty()) {
    item it = work.back();
    work.pop_back();
    if (!unstyled(it.e)) continue;
    it.e->style(v, it.d, 1);
    push_children(it.e, it.d);
  }
}

html::style* element_class::shared_sibling_style(html::element* self, html::view* v) const {
  html::element* parent = self->parent();
  if (!parent || self->tag_id() == 0 || (self->flags & flag_generated)) return nullptr;
  // A table cell is offered the cell above it by its row; other elements their previous sibling.
  html::element* sibling = block_table_row_class::style_sharing_candidate(v, parent, self);
  if (!sibling) sibling = parent->element_before_child(self);
  if (!sibling || sibling->tag_id() != self->tag_id() || sibling->layout_kind() != self->layout_kind()) return nullptr;
  html::style* s = sibling->current_style();
  if (s == html::style::shared_empty()) return nullptr;
  if (has_live_extras(self) || has_live_extras(sibling)) return nullptr;
  if (self->state != sibling->state) return nullptr;
  // A sibling whose rules tested its position or its children says nothing about this element.
  if (sibling->flags & (flag_sibling_position | flag_tests_children)) return nullptr;
  // The computed bits (empty, has-child, node, focusable...) must agree wherever the sibling's
  // rules looked at states.
  if (uint64_t tested = sibling->state_dependencies) {
    bool full = (tested & (state_disabled | state_readonly)) != 0;
    uint64_t mine = 0, theirs = 0;
    self->state_bits(mine, full);
    sibling->state_bits(theirs, full);
    if ((mine ^ theirs) & tested) return nullptr;
  }
  if (!same_attributes(self->attributes, sibling->attributes)) return nullptr;
  // Its own cascade installs the style set its "styleset" names, which its descendants inherit.
  if (self->attributes.has(attribute_names::a_styleset)) return nullptr;
  if (s->is_private) return nullptr;
  return s;
}

html::style* element_class::ensure_style(html::element* self, html::view* v, html::document* d, bool notify,
                                         bool force) const {
  tool::handle<html::element> hold(self);
  if (self->flags & flag_unbinding) return html::style::shared_empty();
  styling_scope styling(self);
  if (!(self->flags & flag_state_initialized)) self->init_state_from_attributes();
  if (html::element* parent = self->parent()) {
    style_ancestors(self, v, self->is_document() ? nullptr : d);
    if (self->computed_ != html::style::shared_empty()) return self->computed_;
    if (parent->state & state_bit(28)) {
      self->state = (self->state | state_bit(28)) & ~state_bit(29);
    } else if (parent->state & state_bit(29)) {
      self->state = (self->state | state_bit(29)) & ~state_bit(28);
    }
    if (parent->state & state_content_editable) self->state = (self->state | state_content_editable) & ~state_bit(57);
    self->layout_flags = (self->layout_flags & ~layout_flag_svg_content) | (parent->layout_flags & layout_flag_svg_content);
  }
  bool was_incomplete = (self->state & state_incomplete) != 0;
  html::style* shared = force ? nullptr : self->shared_sibling_style(v);
  if (shared) {
    self->computed_ = shared;
    self->used_ = shared;
  } else {
    if (!d) return self->used_;
    self->compute_style(v, d);
  }
  const html::style* before = self->previous_computed_.ptr();
  const html::style* now = self->computed_.ptr();
  bool changed = false;
  if (display_of(before) != display_of(now)) {
    self->reset_layout(v);
    changed = true;
  }
  if (flow_kind(before) != flow_kind(now) ||
      (before && before->flow_parameters && now->flow_parameters &&
       !style_object::same(before->flow_parameters, now->flow_parameters))) {
    self->reset_layout(v);
    changed = true;
  }
  // The images of a style that is shown (or may pop up) start loading.
  const html::style* used = self->current_style();
  int32_t shown_display = display_of(used), visibility = used ? enum_value(used->visibility) : 0;
  bool hidden = shown_display == display_none || visibility == visibility_collapse || visibility == visibility_none;
  if (used && (!hidden || (self->state & state_bit(27)))) used->load_images(v, d);
  bool incomplete_now = (self->state & state_incomplete) != 0;
  if (incomplete_now != was_incomplete) changed = true;
  if (!changed && now != before) changed = !before || now->differs(*before);
  if (changed && notify) self->on_style_changed(v, d);
  return self->computed_;
}

}  // namespace html
