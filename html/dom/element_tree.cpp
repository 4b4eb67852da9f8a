// Element tree operations: navigation among children, the cached element index, searches by id,
// tag, uid and "for", appending, inserting, removing, replacing and clearing children, attaching
// and detaching, unbinding from the view, splitting, merging, cloning and text content. Every
// change keeps child indexes, the element-index cache and the view's notices right.
#include <utility>
#include <vector>

#include "html/css/style.h"
#include "html/css/style_sets.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/invariant_error.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/dom/tree_walk.h"
#include "html/view/view.h"

namespace html {

namespace {
using namespace attribute_names;

const gool::geom::rect_t<int> whole_area{0, 0, -1, -1};

void renumber(html::element* e, int from) {
  int n = e->child_count();
  for (int i = from < 0 ? 0 : from; i < n; ++i) e->child(i)->set_node_index(i);
}

// True when making n a child of e would close a cycle: n is e itself or one of its ancestors.
// Only an element with children can be an ancestor, so appending leaves costs no walk.
bool would_cycle(html::element* e, const node* n) {
  if (!n || !const_cast<node*>(n)->is_element()) return false;
  if (n == e) return true;
  if (static_cast<const html::element*>(n)->child_count() == 0) return false;
  for (const node* p = e; p; p = p->parent())
    if (p == n) return true;
  return false;
}

// Numbers the element children of e (element indexes) and marks them valid.
void number_elements(html::element* e) {
  int k = 0;
  for (int i = 0, n = e->child_count(); i < n; ++i)
    if (html::element* c = as_element(e->child(i))) c->cached_element_index = k++;
  e->flags |= flag_indexes_valid;
}

// Empties the child array; every dropped child stops naming e as its parent.
void drop_children(html::element* e) {
  node_list dropped(std::move(e->children));
  e->flags &= ~flag_indexes_valid;
  for_each_reverse(dropped, [e](node* c) {
    c->detach_from(e);
    return false;
  });
}

bool attribute_equals(html::element* e, int id, tool::wchars value) {
  tool::wstring v;
  return e->attributes.get_to(id, v) && v.view() == value;
}

template <typename Test>
html::element* nearest(html::element* self, Test test) {
  if (test(self)) return self;
  html::element* from = self;
  for (html::element* p = self->parent(); p; from = p, p = p->parent()) {
    if (test(p)) return p;
    if (html::element* found = search_below(p, from, false, test)) return found;
  }
  return nullptr;
}
}  // namespace

// ---- Navigation

node* element_class_first_significant(html::element* self, bool from_end) {
  int n = self->child_count();
  for (int k = 0; k < n; ++k) {
    node* c = self->child(from_end ? n - 1 - k : k);
    if (c->is_comment() || (c->is_text() && c->is_space())) continue;
    return c;
  }
  return nullptr;
}

node* element_class::first_significant_child(html::element* self) const { return element_class_first_significant(self, false); }
node* element_class::last_significant_child(html::element* self) const { return element_class_first_significant(self, true); }

html::element* element_class::first_element_child(html::element* self) const {
  for (int i = 0, n = self->child_count(); i < n; ++i)
    if (html::element* c = as_element(self->child(i))) return c;
  return nullptr;
}

html::element* element_class::last_element_child(html::element* self) const {
  for (int i = self->child_count(); i-- > 0;)
    if (html::element* c = as_element(self->child(i))) return c;
  return nullptr;
}

html::element* element_class::next_element_sibling(html::element* self) const {
  html::element* p = self->parent();
  return p ? p->element_after(self) : nullptr;
}

html::element* element_class::previous_element_sibling(html::element* self) const {
  html::element* p = self->parent();
  return p ? p->element_before(self) : nullptr;
}

html::element* element_class::element_after(html::element* self, const node* child) const {
  int i = child ? child->node_index() : -1;
  int n = self->child_count();
  if (i < 0 || i >= n) return nullptr;
  for (++i; i < n; ++i)
    if (html::element* c = as_element(self->child(i))) return c;
  return nullptr;
}

html::element* element_class::element_before(html::element* self, const node* child) const {
  int i = child ? child->node_index() : -1;
  if (i < 0 || i >= self->child_count()) return nullptr;
  while (i-- > 0)
    if (html::element* c = as_element(self->child(i))) return c;
  return nullptr;
}

html::element* element_class::element_before_child(html::element* self, const node* child) const {
  return self->element_before(child);
}

int element::element_index() {
  html::element* p = parent();
  if (!p) return 0;
  if (!(p->flags & flag_indexes_valid)) number_elements(p);
  return cached_element_index;
}

int element_class::element_child_count(html::element* self) const {
  html::element* last = self->last_element_child();
  return last ? last->element_index() + 1 : 0;
}

html::element* element_class::nth_element_child(html::element* self, int n) const {
  if (n < 0) return nullptr;
  for (int i = n, count = self->child_count(); i < count; ++i)
    if (html::element* c = as_element(self->child(i)))
      if (c->element_index() == n) return c;
  return nullptr;
}

html::element* element::layout_parent(html::view* v) {
  if (!is_connected()) return nullptr;
  if ((state & state_popup) && owner_or_parent() && v)
    if (html::element* root = v->popup_root_for(this)) return root;
  return parent();
}

html::element* element::popup_aware_parent(html::view* v) {
  if (!parent()) return nullptr;
  if ((state & state_popup) && owner_or_parent() && v)
    if (html::element* root = v->popup_root_for(this)) return root;
  return owner_or_parent();
}

bool element_class::is_inside_layout(html::element* self, html::view* v, const node* n, bool include_self) const {
  html::element* at = include_self ? self : self->owner_or_parent();
  for (; at; at = at->layout_parent(v))
    if (at == n) return true;
  return false;
}

// ---- Searches

html::element* element_class::find_by_id(html::element* self, tool::wchars id, bool include_self, bool skip_documents) const {
  auto test = [id](html::element* e) { return attribute_equals(e, a_id, id); };
  if (include_self && test(self)) return self;
  return search_below(self, nullptr, skip_documents, test);
}

html::element* element_class::find_by_tag(html::element* self, int tag, bool include_self, bool skip_documents) const {
  auto test = [tag](html::element* e) { return e->tag_id() == tag; };
  if (include_self && test(self)) return self;
  return search_below(self, nullptr, skip_documents, test);
}

html::element* element_class::element_by_id(html::element* self, tool::wchars id) const {
  return self->find_by_id(id, false, true);
}

html::element* element_class::find_nearest_for(html::element* self, tool::wchars value) const {
  return nearest(self, [value](html::element* e) { return attribute_equals(e, a_for, value); });
}

html::element* element_class::find_nearest_by_id(html::element* self, tool::wchars value, bool also_name) const {
  return nearest(self, [value, also_name](html::element* e) {
    return attribute_equals(e, a_id, value) || (also_name && attribute_equals(e, a_name, value));
  });
}

node* element_class::find_by_uid(node* self, int uid) const {
  std::vector<node*> stack{self};
  while (!stack.empty()) {
    node* n = stack.back();
    stack.pop_back();
    if (n->uid() == uid) return n;
    html::element* e = as_element(n);
    if (!e) continue;
    for (int i = 0, c = e->child_count(); i < c; ++i) stack.push_back(e->child(i));  // last child popped first
    e->visit_layout_children([&stack, e](html::element* part) {
      if (part->parent() != e || part->node_index() < 0) stack.push_back(part);  // generated parts
      return false;
    });
  }
  return nullptr;
}

html::element* element::element_by_uid(int uid) { return as_element(find_by_uid(uid)); }

// ---- Changes

bool element_class::append(html::element* self, node* n, html::view* v) const {
  if (!n || would_cycle(self, n)) return false;
  tool::handle<node> hold(n);
  if (n->is_connected()) {
    if (v)
      if (html::element* old = n->parent()) {
        v->request_update(old, update_relayout);
        v->children_changed(old, children_removed);
      }
    n->detach(false, nullptr);
  }
  n->attach(self, self->child_count());
  self->children.push(hold);
  self->flags &= ~flag_indexes_valid;
  if (v && v->defer_change(self, 1)) {
    if (n->is_element()) self->init_state_from_attributes();
    if (html::element* last = self->last_element_child()) last->restyle(v);
    v->request_update(self, update_relayout);
    v->children_changed(self, children_added);
  }
  return true;
}

bool element_class::append_nodes(html::element* self, node_list& list, html::view* v) const {
  return self->insert_nodes(self->child_count(), list, v);
}

bool element_class::insert(html::element* self, int index, node* n, html::view* v) const {
  if (!n || would_cycle(self, n)) return false;
  tool::handle<node> hold(n);
  if (n->parent() && n->is_connected()) {
    if (n->parent() == self) {
      if (n->node_index() == index) return true;
      if (n->node_index() < index) --index;
    }
    n->detach(false, v);
  }
  int count = self->child_count();
  if (index < 0) index = 0;
  if (index > count) index = count;
  n->attach(self, index);
  if (index < count)
    self->children.insert(size_t(index), hold);
  else
    self->children.push(hold);
  self->flags &= ~flag_indexes_valid;
  if (v && v->defer_change(self, 1)) {
    renumber(self, 0);
    number_elements(self);
    for (int i = 0, c = self->child_count(); i < c; ++i)
      if (html::element* ce = as_element(self->child(i))) ce->restyle(v);
    if (html::element* ne = as_element(n)) ne->reset_layout(v);
    self->init_state_from_attributes();
    v->request_update(self, update_relayout);
    v->children_changed(self, children_added);
  } else {
    renumber(self, index);
  }
  return true;
}

bool element_class::insert_nodes(html::element* self, int index, node_list& list, html::view* v) const {
  for (const tool::handle<node>& n : list)
    if (would_cycle(self, n)) return false;
  int count = self->child_count();
  if (index < 0) index = 0;
  if (index > count) index = count;
  int first = index;
  while (!list.is_empty()) {
    tool::handle<node> n = list.take_first();
    if (!n) continue;
    n->attach(self, index);
    if (index < self->child_count())
      self->children.insert(size_t(index), n);
    else
      self->children.push(n);
    ++index;
  }
  self->flags &= ~flag_indexes_valid;
  renumber(self, first);
  if (v && v->defer_change(self, 1)) {
    for (int i = first, c = self->child_count(); i < c; ++i)
      if (html::element* ce = as_element(self->child(i))) ce->restyle(v);
    self->init_state_from_attributes();
    v->request_update(self, update_relayout);
    v->children_changed(self, children_added);
  }
  return true;
}

void element_class::remove_child(html::element* self, node* child) const {
  if (!child) return;
  int i = child->node_index();
  if (self->children.at(i).ptr() != child) return;  // a stale index names another node
  tool::handle<node> hold(child);
  self->children.remove(size_t(i));
  child->set_node_index(-1);
}

bool element_class::replace_child(html::element* self, node* old_child, node* n, html::view* v) const {
  if (!old_child || old_child->parent() != self || would_cycle(self, n)) return false;
  int i = old_child->node_index();
  tool::handle<node> hold(n);
  old_child->detach(true, v);
  return self->insert(i, n, v);
}

void element_class::remove_range(html::element* self, int start, int end, html::view* v) const {
  int count = self->child_count();
  int stop = end < count ? end : count;
  if (start < 0 || start >= stop) return;
  if (v) v->request_update(self, update_relayout);
  for (int i = start; i < stop; ++i) {
    node* c = self->child(i);
    if (v)
      if (html::element* ce = as_element(c)) ce->unbind(v);
    c->set_owner(nullptr);
    c->set_parent(nullptr);
    c->set_node_index(-1);
  }
  node_list removed;
  for (int i = stop; i-- > start;) {
    removed.push(self->children.at(i));
    self->children.remove(size_t(i));
  }
  self->flags &= ~flag_indexes_valid;
  renumber(self, 0);
  self->reset_layout(v);
}

void element_class::children_changed(html::element* self, html::view* v, int kind, bool notify) const {
  renumber(self, 0);
  number_elements(self);
  for (int i = 0, c = self->child_count(); i < c; ++i)
    if (html::element* ce = as_element(self->child(i))) ce->restyle(v);
  self->init_state_from_attributes();
  self->flags |= flag_indexes_valid;
  if (notify) {
    if (v) {
      v->request_update(self, update_relayout);
      v->children_changed(self, kind);
    }
  } else {
    self->reset_layout(nullptr);
  }
  if (kind & 4) {
    html::element* b = self->block_container(true);
    if (v && b) v->refresh_area(b, whole_area);
    self->restyle_heavy(v, false);
    if (!notify && b) html::view::update(v, b, update_relayout);
    html::element* next = self->next_element_sibling();
    if (next && next->current_style() != html::style::shared_empty()) {
      next->restyle(v);
      next->used_style(v, nullptr, 0);
    }
  }
}

void element_class::clear_children(html::element* self, html::view* v) const {
  if (self->child_count() == 0) return;
  if (v) {
    for (html::element* c = self->first_element_child(); c; c = c->next_element_sibling()) c->unbind(v);
    v->request_update(self, update_relayout);
    v->children_changed(self, children_removed);
  }
  self->reset_layout(nullptr);
  while (!self->children.is_empty()) {
    tool::handle<node> c = self->children.pop();
    c->detach_from(self);
  }
  self->flags &= ~flag_indexes_valid;
}

void element::settle_child_indexes() {
  int32_t from = index_shift_from;
  index_shift = 0;
  index_shift_from = 0;
  for (int i = from, n = child_count(); i < n; ++i) child(i)->set_node_index(i);
}

void element::children_moved_down(int32_t from) {
  if (from >= child_count()) return;  // the last child went: nothing moved
  if (index_shift && from == index_shift_from) {
    ++index_shift;
    return;
  }
  if (index_shift) {
    // Two places of change: every index from the nearer one on is stored anew.
    if (from > index_shift_from) from = index_shift_from;
    index_shift = 0;
    index_shift_from = 0;
    renumber(this, from);
    return;
  }
  index_shift_from = from;
  index_shift = 1;
}

void element::replace_children(html::view* v, html::element* source) {
  reset_layout(nullptr);
  for_each_reverse(children, [v](node* c) {
    if (html::element* ce = as_element(c)) ce->unbind(v);
    return false;
  });
  drop_children(this);
  if (!source) return;
  node_list copies;
  for (int i = 0, n = source->child_count(); i < n; ++i) copies.push(source->child(i)->clone());
  for (tool::handle<node>& c : copies)
    if (c) append(c, nullptr);
}

namespace {
// The element part of attach for one element: the node rule, flag 21 cleared, the state word
// kept only while flag 1 says it came from the attributes. The synthetic mark is kept always: it
// says the engine made the element (a parser's implied row group, an editor's line), and an undo
// that moves such an element back must not make it markup.
void attach_one(html::element* e, html::element* parent, int index) {
  node_class::instance().attach(e, parent, index);
  e->flags &= ~flag_unbinding;
  if (!(e->flags & flag_state_initialized)) e->state &= state_synthetic;
}
}  // namespace

void element_class::attach(node* self, html::element* parent, int index) const {
  // Every child is attached again to its element, down the whole subtree, with a work list.
  struct item {
    node* n;
    html::element* parent;
    int index;
  };
  auto* top = static_cast<html::element*>(self);
  if (top->child_count() == 0) {  // the common case while a tree is built: no work list
    attach_one(top, parent, index);
    return;
  }
  std::vector<item> work{{self, parent, index}};
  while (!work.empty()) {
    item it = work.back();
    work.pop_back();
    html::element* e = as_element(it.n);
    if (!e) {
      it.n->attach(it.parent, it.index);
      continue;
    }
    attach_one(e, it.parent, it.index);
    for (int i = 0, n = e->child_count(); i < n; ++i) work.push_back({e->child(i), e, i});
  }
}

void element_class::detach_from(node* self, html::element* parent) const {
  auto* e = static_cast<html::element*>(self);
  e->reset_layout(nullptr);
  if (html::element::rare_fields* r = e->rare_if_any()) r->popup_owner_.clear();
  node_class::detach_from(self, parent);
}

bool element_class::detach(node* self, bool keep_nothing, html::view* v) const {
  auto* e = static_cast<html::element*>(self);
  int before = e->ref_count();
  tool::handle<node> hold(self);
  bool dies = keep_nothing || before == 1;
  if (e->is_connected()) {
    if (v) {
      v->element_removing(e, true);
      if (dies) e->unbind(v);
    }
  } else if (v && dies) {
    e->unbind(v);
  }
  bool done = node_class::detach(self, keep_nothing, v);
  if (done) {
    e->notify_removed(v, false);
    // Style sets are inherited anew wherever the subtree is inserted.
    drop_inherited_style_sets(e);
    if (keep_nothing)
      e->flags &= ~flag_state_initialized;
    else
      e->flags |= flag_state_initialized;
  }
  return done;
}

void element_class::unbind(node* self, html::view* v) const {
  // A subtree leaves the view: each element runs the first steps on the way down and the last
  // ones after its children, with a work list instead of one nested call per level.
  // Items are held: the view's hooks run script, which may drop elements still listed here.
  struct item {
    tool::handle<html::element> e;
    bool children_done;
  };
  std::vector<item> work;
  work.push_back({tool::handle<html::element>(static_cast<html::element*>(self)), false});
  while (!work.empty()) {
    item it = std::move(work.back());
    work.pop_back();
    html::element* e = it.e.ptr();
    if (!it.children_done) {
      if (e->flags & flag_unbinding) continue;
      e->flags |= flag_unbinding;
      if (v) {
        v->element_leaving(e);
        if (e->rare().animations) v->stop_animations(e);
        v->element_removing(e, false);
      }
      work.push_back({it.e, true});
      std::vector<html::element*> kids;
      e->visit_children([&kids](node* n) {
        if (html::element* ce = as_element(n)) kids.push_back(ce);
        return false;
      });
      for (size_t k = kids.size(); k-- > 0;) {
        html::element* c = kids[k];
        if (c->is_document())
          c->unbind(v);  // documents add their own steps
        else
          work.push_back({tool::handle<html::element>(c), false});
      }
      continue;
    }
    e->detach_all_behaviors(v);
    tool::handle<html::layout_data> ld(e->ldata);
    ld->let_go(e);
    ld->invalidate_sizes();
    // The component marks last until the view has heard of the removal: the detached call of
    // the class the component renderer set depends on them.
    e->flags &= flag_component_marks;
    e->cached_element_index = 0;
    if (v) v->element_removed(e);
    e->flags = 0;
    e->computed_ = html::style::shared_empty();
    e->used_ = html::style::shared_empty();
    e->previous_computed_ = html::style::shared_empty();
    e->last_displayed_ = html::style::shared_empty();
    if (html::element::rare_fields* r = e->rare_if_any()) {
      r->runtime_style_map.clear();
      r->positioned_in.clear();
    }
    e->holders.clear();
  }
}

tool::handle<node> element_class::split(node* self, html::view* v, int index, bool force) const {
  auto* e = static_cast<html::element*>(self);
  html::element* parent = e->parent();
  if (!parent) return nullptr;
  int count = e->child_count();
  if (!force && !(index > 0 && index < count)) return nullptr;
  uint32_t new_tag = e->tag;
  if ((e->flags & flag_generated) || (e->state & state_synthetic))
    new_tag = e->tag_id() == tag::t_text && parent->tag_id() == tag::t_plaintext ? tag::t_text : tag::t_p;
  tool::handle<html::element> tail(new html::element(new_tag));
  tail->attributes.assign(e->attributes);
  tail->attributes.remove(a_id);
  int from = index < 0 ? 0 : index > count ? count : index;
  node_list moved;
  for (int i = from; i < count; ++i) moved.push(e->children.at(i));
  e->children.size(from);
  e->flags &= ~flag_indexes_valid;
  tail->append_nodes(moved, nullptr);
  e->reset_layout(nullptr);
  parent->insert(e->node_index() + 1, tail, v);
  return tool::handle<node>(tail.ptr());
}

int element_class::merge_next(node* self, html::view* v) const {
  auto* e = static_cast<html::element*>(self);
  node* nn = e->next_sibling();
  if (!nn || !nn->is_element()) throw invariant_error("nn && nn->is_element()");
  auto* ne = static_cast<html::element*>(nn);
  if (ne->tag_id() != e->tag_id()) throw invariant_error("ne->tag == tag");
  tool::handle<html::element> hold(ne);
  int count = e->child_count();
  ne->detach(true, v);
  node_list moved(std::move(ne->children));  // the merged element keeps no links to them
  ne->flags &= ~flag_indexes_valid;
  e->append_nodes(moved, v);
  return count;
}

namespace {
// A copy of one element without its children: the tag, the attributes when asked, the state bits
// of the clone mask, the generated flag, and flag 1 so that attach keeps the copied states.
tool::handle<html::element> copy_one(html::element* src, bool with_attributes) {
  tool::handle<html::element> copy(new html::element(src->tag));
  if (with_attributes) copy->attributes.assign(src->attributes);
  copy->state = src->state & state_clone_mask;
  copy->flags = (src->flags & flag_generated) | flag_state_initialized;
  copy->reset_layout(nullptr);
  return copy;
}
}  // namespace

tool::handle<html::element> element_class::clone_element(html::element* self, bool deep, bool with_attributes) const {
  tool::handle<html::element> copy = copy_one(self, with_attributes);
  if (!deep) return copy;
  // Element children are copied down the whole subtree with a work list (each as its own deep
  // clone with attributes); documents and character nodes clone themselves.
  std::vector<std::pair<html::element*, html::element*>> work{{self, copy.ptr()}};
  while (!work.empty()) {
    auto [src, dst] = work.back();
    work.pop_back();
    for (int i = 0, n = src->child_count(); i < n; ++i) {
      node* c = src->child(i);
      html::element* ce = as_element(c);
      tool::handle<node> cc;
      if (ce && !ce->is_document()) {
        tool::handle<html::element> copied = copy_one(ce, true);
        work.push_back({ce, copied.ptr()});
        cc = copied.ptr();
      } else {
        cc = c->clone();
      }
      if (!cc) continue;
      cc->attach(dst, dst->child_count());
      dst->children.push(cc);
    }
    dst->flags &= ~flag_indexes_valid;
  }
  return copy;
}

tool::handle<html::element> element_class::copy_element(html::element* self, bool deep, bool with_attributes) const {
  return self->clone_element(deep, with_attributes);
}

tool::handle<node> element_class::clone(node* self) const {
  return tool::handle<node>(static_cast<html::element*>(self)->clone_element(true, true).ptr());
}

// ---- Text content

tool::wstring element_class::text(node* self) const {
  // The subtree's own text (line breaks for BR, comments left out), not the visited nodes'
  // form, which would also take generated content and comments.
  text_buffer buf;
  self->append_text(buf, 0, nullptr);
  return tool::wstring(buf.as_slice());
}

void element_class::set_text(node* self, tool::wchars chars, html::view* v) const {
  auto* e = static_cast<html::element*>(self);
  if (v) return e->replace_with_text(chars, v);
  drop_children(e);
  tool::handle<node> t(new html::text(chars));
  t->attach(e, 0);
  e->children.push(t);
}

void element_class::replace_with_text(html::element* self, tool::wchars chars, html::view* v) const {
  // The layout lists the old children: it goes with them, or it would keep them alive.
  self->reset_layout(nullptr);
  drop_children(self);
  tool::handle<node> t(new html::text(chars));
  self->append(t, v);
}

}  // namespace html
