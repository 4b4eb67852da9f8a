// Element answers to the node's link and position slots (owner, ancestors, start and end
// positions, clamping), the plain element's answers to tabular queries, runtime variables and
// layout-data reset.
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"
#include "html/view/view.h"

namespace html {

namespace {
using namespace attribute_names;
}

void element_class::keep_owner(node* self) const {
  auto* e = static_cast<html::element*>(self);
  node_class::keep_owner(self);
  if (e->flags & flag_generated)
    for (int i = 0, n = e->child_count(); i < n; ++i) e->child(i)->keep_owner();
}

html::element* element_class::ancestor_where_owned(node* self, html::view* v) const {
  for (html::element* p = self->owner_or_parent(); p; p = p->owner_or_parent())
    if (p->is_block_level(v)) return p;
  return nullptr;
}

html::element* element_class::element(node* self) const { return static_cast<html::element*>(self); }
html::element* element_class::element_owned(node* self) const { return static_cast<html::element*>(self); }

bool element_class::is_inside(node* self, const node* n, bool include_self) const {
  if (include_self && self == n) return true;
  for (node* at = self; at->is_connected();) {
    at = at->parent();
    if (!at) break;
    if (at == n) return true;
  }
  return false;
}

// ---- Positions: an element's start is before its first child, its end after its last.

bookmark element_class::start_position(node* self) const { return bookmark(self, 0, false); }

bookmark element_class::end_position(node* self) const {
  int n = static_cast<html::element*>(self)->child_count();
  return bookmark(self, n > 1 ? n - 1 : 0, true);
}

void element_class::clamp_position(node* self, bookmark& pos) const {
  int n = static_cast<html::element*>(self)->child_count();
  if (pos.pos == bookmark::unset || pos.pos < 0) {
    pos = bookmark(self, 0, false);
  } else if (pos.pos >= n) {
    pos = bookmark(self, n > 1 ? n - 1 : 0, true);
  }
}

namespace {

int32_t read_index(int32_t pos) { return pos == bookmark::unset || pos == bookmark::unset + 1 ? 0 : pos; }

// A disabled element or one a content-editable parent treats as a control, or an editable inline
// box: the caret passes over it whole.
bool caret_opaque(html::element* e) {
  return e->is_disabled_chain() || ((e->state & state_content_editable) && e->is_inline_box_in_view());
}

// The node after (before) `n` outside its subtree, inside `stop`; null when none.
html::node* next_after(html::node* n, const html::node* stop) {
  for (html::node* at = n; at;) {
    if (html::node* s = at->next_sibling()) return s;
    at = at->parent();
    if (!at || at == stop) return nullptr;
  }
  return nullptr;
}

html::node* previous_before(html::node* n, const html::node* stop) {
  for (html::node* at = n; at;) {
    if (html::node* s = at->previous_sibling()) return s;
    at = at->parent();
    if (!at || at == stop) return nullptr;
  }
  return nullptr;
}

}  // namespace

// Element steps: after child i goes before child i + 1, before child i into the child's start; past
// the ends to the places beside the element in its parent. An engine-made element continues at
// the node after (before) its children in the document.
bool element_class::next_char(node* self, bookmark& pos, char16_t& c) const {
  c = 0;
  auto* e = static_cast<html::element*>(self);
  const int n = e->child_count();
  if (caret_opaque(e)) {
    pos = pos.same_as(self->end_position()) ? self->position_in_parent(true) : self->end_position();
    return true;
  }
  if (pos.after) {
    int32_t i = pos.pos == bookmark::unset ? 1 : read_index(pos.pos) + 1;
    pos = bookmark(self, i, false);
    if (i >= 0 && i < n) return true;
    if ((e->flags & flag_generated) && n > 0) {
      html::node* next = next_after(e->child(n - 1), self->document());
      pos = next ? next->position_in_parent(false) : bookmark();
    } else {
      pos = self->position_in_parent(true);
    }
    return true;
  }
  int32_t i = read_index(pos.pos);
  pos = i >= 0 && i < n ? e->child(i)->start_position() : self->end_position();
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
  if (pos.after) {
    int32_t i = read_index(pos.pos);
    pos = i >= 0 && i < n ? e->child(i)->end_position() : self->start_position();
    return true;
  }
  int32_t i = pos.pos == bookmark::unset ? -1 : read_index(pos.pos) - 1;
  pos = bookmark(self, i, true);
  if (i >= 0) return true;
  if ((e->flags & flag_generated) && n > 0) {
    html::node* prev = previous_before(e->child(0), self->document());
    pos = prev ? prev->position_in_parent(true) : bookmark();
  } else {
    pos = self->position_in_parent(false);
  }
  return true;
}

bool element_class::is_caret_stop_forward(node*, html::view*, const bookmark&) const { return false; }
bool element_class::is_caret_stop_backward(node*, html::view*, const bookmark&) const { return false; }
bool element_class::is_at_start(node*, const bookmark& pos) const { return read_index(pos.pos) == 0 && !pos.after; }
bool element_class::is_at_end(node* self, const bookmark& pos) const {
  int n = static_cast<html::element*>(self)->child_count();
  return read_index(pos.pos) == (n > 1 ? n - 1 : 0) && pos.after;
}
bookmark element_class::first_caret_position(node*) const { return bookmark(); }
bookmark element_class::last_caret_position(node*) const { return bookmark(); }
bool element_class::move_position(node*, html::view*, bookmark&, int, text_buffer*) const { return false; }

// ---- Tabular queries: a plain element is no table.

html::element* element_class::cell_lookup(html::element*, html::view*, int, int) const { return nullptr; }
int element_class::row_count(html::element*) const { return 0; }
int element_class::column_count(html::element*) const { return 0; }
void element_class::collect_rows(html::element*, element_list&) const {}
void element_class::collect_columns(html::element*, element_list&) const {}
html::element* element_class::row_query(html::element*, int) const { return nullptr; }
html::element* element_class::column_query(html::element*, int) const { return nullptr; }
html::element* element_class::row_query_2(html::element*, int) const { return nullptr; }
html::element* element_class::column_query_2(html::element*, int) const { return nullptr; }
html::element* element_class::cell_at(html::element*, int, int) const { return nullptr; }

// ---- Content and variables

bool element_class::css_variable(html::element* self, uint32_t name, tool::value& out) const {
  // Each element answers with its runtime variables, then its used style's, then its parent does.
  for (html::element* e = self; e; e = e->parent()) {
    const tool::value* v = e->variables.get(name);
    if (!v) v = e->current_style()->variables.get(name);
    if (v) {
      out = *v;
      return true;
    }
  }
  return false;
}

void element_class::layout_data_reset(html::element* self, html::view* v) const { self->ldata->reset(v); }
void element_class::purge_caches(html::element*) const {}

}  // namespace html
