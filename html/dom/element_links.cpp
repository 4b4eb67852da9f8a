// Element answers to the node's link and position slots (owner, ancestors, start and end
// positions, clamping; the caret steps are in element_caret.cpp), the plain element's answers to
// tabular queries, runtime variables and layout-data reset.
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
