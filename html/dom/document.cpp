// html::document: construction and copying, the view link, language and theme fallbacks, the id
// map (entries re-validated against the tree), entities, constants, popups, unbinding and the
// document's layout reset.
#include "html/dom/document.h"

#include "html/css/eval/conduit.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document_conduits.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"
#include "html/view/ctl.h"
#include "tool/async/request.h"
#include "html/view/view.h"

namespace html {

namespace {
using namespace attribute_names;

const char document_tag = 0;

html::document* as_doc(node* n) { return static_cast<html::document*>(n); }

bool has_id(html::element* e, tool::wchars id) {
  tool::wstring v;
  return e->attributes.get_to(a_id, v) && v.view() == id;
}

// An id-map entry is good while its element lives, belongs to this document through connected
// parents, and still carries the id.
bool entry_is_current(html::document* d, html::element* e, tool::wchars id) {
  return e && e->document() == d && e->is_inside(d, false) && has_id(e, id);
}
}  // namespace

// The pool of conduits: each held once, by reference (not a copy), found by its chained hash.
struct document::conduit_pool {
  tool::handle_pool<tool::eval::conduit> pool{32};
};

document::document(tool::chars url_text, uint32_t t)
    : element(t >= 0xFFFFFFFEu ? 0 : t, document_class::instance()),
      styles(new doc_style_bag),
      conduits(new conduit_pool) {
  url_.parse(url_text);
}

document::document(tool::chars url_text, uint32_t t, const document_class& cls)
    : element(t >= 0xFFFFFFFEu ? 0 : t, cls), styles(new doc_style_bag), conduits(new conduit_pool) {
  url_.parse(url_text);
}

document::document(copy_of, const document& source)
    : element(source.tag, document_class::instance()), styles(new doc_style_bag), conduits(new conduit_pool) {
  url_ = source.url_;
  view_ = source.view_.ptr();
  constants = source.constants;
  sheet_counter = source.sheet_counter;
  is_copy = true;
  tool::array<tool::string> names = source.entities.keys();
  for (size_t i = 0; i < names.size(); ++i) entities[names[i]] = source.entities.value_at(int(i));
  attributes.assign(source.attributes);
  for (int i = 0, n = source.child_count(); i < n; ++i) {
    tool::handle<node> c = source.child(i)->clone();
    if (!c) continue;
    c->attach(this, child_count());
    children.push(c);
  }
  flags &= ~flag_indexes_valid;
  state = source.state & state_clone_mask;
  reset_layout(nullptr);
}

document::~document() {
  ids.clear();
  entities.clear();
  view_.clear();
  tooltips.clear();
  popups.clear();
  conduit_bindings.clear();
  conduits.reset();
  styles = nullptr;
}

bool document::add_conduit_binding(html::element* e, tool::eval::conduit* c) {
  for (const conduit_binding& b : conduit_bindings)
    if (b.element == e && b.program == c) return false;
  conduit_bindings.push(conduit_binding{e, c});
  return true;
}

void document::remove_conduit_binding(html::element* e, tool::eval::conduit* c) {
  for (size_t i = conduit_bindings.size(); i-- > 0;)
    if (conduit_bindings[i].element == e && conduit_bindings[i].program == c) {
      conduit_bindings.remove(i);
      return;
    }
}

tool::eval::conduit* document::intern_conduit(tool::eval::conduit* c) {
  if (!c) return nullptr;
  return conduits->pool.item(conduits->pool.intern_shared(c));
}

tool::function_value* document::intern_function(tool::function_value* f) {
  if (!f) return nullptr;
  return functions.item(functions.intern_shared(f));
}

size_t document::conduit_pool_size() const { return conduits->pool.size(); }

void for_each_pooled_conduit(html::document* d, const std::function<void(tool::eval::conduit*)>& fn) {
  if (!d || !d->conduits) return;
  for (size_t i = 0; i < d->conduits->pool.size(); ++i) fn(d->conduits->pool.item(int(i)).ptr());
}

void document::define_entity(tool::chars name, tool::wchars text) {
  if (entities.exists(name)) return;
  entities[tool::string(name)] = tool::wstring(text);
}

bool document::entity(tool::chars name, tool::wstring& out) {
  for (html::document* d = this; d;) {
    if (const tool::wstring* v = d->entities.find(name)) {
      out = *v;
      return true;
    }
    html::element* holder = d->parent();
    d = holder ? holder->document() : nullptr;
  }
  if (name == tool::chars("platform-cmd-mod")) {
    out = tool::wstring(u"Ctrl");
    return true;
  }
  if (name == tool::chars("platform-shift-mod")) {
    out = tool::wstring(u"Shift");
    return true;
  }
  return false;
}

bool document::constant(tool::chars name, tool::value& out) {
  if (constants)
    if (const tool::value* v = constants->find(name)) {
      out = *v;
      return true;
    }
  if (is_copy) return false;
  if (html::media_vars_provider* p = media_vars_provider_of(); p && p->media_var(name, out)) return true;
  html::view* v = view();
  return v && v->variable(name, out);
}

bool document::large_content() {
  for (int i = 0, n = child_count(); i < n; ++i) {
    html::node* c = child(i);
    if (c && c->is_element() && static_cast<html::element*>(c)->tag_id() == int(tag::t_body))
      return static_cast<html::element*>(c)->child_count() > large_content_children;
  }
  return false;
}

void document::set_media_vars_provider(html::media_vars_provider* p, html::element* host) {
  media_vars = p;
  media_vars_host = host;
}

html::media_vars_provider* document::media_vars_provider_of() const {
  html::element* host = media_vars_host.ptr();
  if (!host || !media_vars) return nullptr;
  for (html::ctl* c = host->first_behavior(); c; c = c->next.ptr())
    if (dynamic_cast<html::media_vars_provider*>(c) == media_vars) return media_vars;
  return nullptr;
}

// ---- Class object

const document_class& document_class::instance() {
  static const document_class cls;
  return cls;
}

const void* document_class::type_tag(node*) const { return &document_tag; }
bool document_class::is_kind(node* self, const void* tag) const {
  return tag == &document_tag || block_vertical_class::is_kind(self, tag);
}
tool::chars document_class::type_name(node*) const { return tool::chars("document"); }
bool document_class::is_document(node*) const { return true; }

html::view* document_class::view(node* self) const {
  if (html::element* holder = self->parent()) return holder->view();
  return as_doc(self)->view_.ptr();
}

html::document* document_class::document(node* self) const { return as_doc(self); }

tool::wstring document_class::lang(node* self) const {
  tool::wstring own = element_class::lang(self);
  if (!own.is_empty()) return own;
  html::view* v = self->view();
  return v ? v->language : tool::wstring();
}

tool::wstring document_class::theme(node* self) const {
  tool::wstring own = element_class::theme(self);
  if (!own.is_empty()) return own;
  html::view* v = self->view();
  return v ? v->theme : tool::wstring();
}

bool document_class::is_connected(node* self) const {
  if (self->parent()) return self->node_index() != -1;
  return as_doc(self)->view_.ptr() != nullptr;
}

tool::handle<node> document_class::clone(node* self) const {
  return tool::handle<node>(new html::document(html::document::copy_of{}, *as_doc(self)));
}

void document_class::unbind(node* self, html::view* v) const {
  html::document* d = as_doc(self);
  d->load_state = 0;
  for_each_reverse(d->popups, [v](html::element* p) {
    p->unbind(v);
    return false;
  });
  d->popups.clear();
  d->tooltips.clear();
  d->styles->clear();
  d->conduits->pool.clear();
  d->conduit_bindings.clear();
  d->drop_image_tables();
  element_class::unbind(self, v);
}

html::document* document_class::owner_document(html::element* self) const {
  html::element* holder = self->parent();
  return holder ? holder->document() : nullptr;
}

bool document_class::is_bfc_root(html::element*, html::view*) const { return true; }

html::element* document_class::element_by_id(html::element* self, tool::wchars id) const {
  html::document* d = as_doc(self);
  if (id.empty()) return nullptr;
  if (tool::weak_handle<html::element>* slot = d->ids.find(id)) {
    html::element* e = slot->ptr();
    if (entry_is_current(d, e, id)) return e;
    slot->clear();  // gone, moved or renamed: walk again
  }
  // Depth-first in document order from the first element child, frame contents skipped; the
  // first element met with an id keeps the entry for that id.
  return search_below(d, nullptr, true, [d, id](html::element* e) {
    tool::wstring own;
    if (!e->attributes.get_to(a_id, own) || own.is_empty()) return false;
    tool::weak_handle<html::element>& entry = d->ids[own];
    if (!entry_is_current(d, entry.ptr(), own.view())) entry = e;
    return own.view() == id;
  });
}

bool document_class::visit_layout_children(html::element* self, const element_predicate& pred) const {
  return block_vertical_class::visit_layout_children(self, pred) || visit_popups(self, pred);
}

bool document_class::visit_popups(html::element* self, const element_predicate& pred) {
  html::document* d = as_doc(self);
  for (size_t i = d->popups.size(); i-- > 0;) {
    if (i >= d->popups.size()) continue;
    tool::handle<html::element> p = d->popups[i];
    if (!p || p->document() != d) {
      d->popups.remove(i);
      continue;
    }
    if (pred(p)) return true;
  }
  return false;
}

bool document_class::accessible_name(html::element* self, html::view* v, tool::wstring& out) const {
  // The first TITLE whose parent is HEAD ("head>title"), in document order, frames skipped.
  html::element* title = search_below(self, nullptr, true, [](html::element* e) {
    html::element* p = e->parent();
    return e->tag_id() == tag::t_title && p && p->tag_id() == tag::t_head;
  });
  out = title ? title->text() : tool::wstring();
  return !out.is_empty() || element_class::accessible_name(self, v, out);
}

void document_class::reset_layout(html::element* self, html::view* v) const {
  if (v && self->ldata->is_valid()) v->refresh_area(self, gool::geom::rect_t<int>{0, 0, -1, -1});
  self->ldata->reset(v);
  self->flags &= ~flag_layout_in_place;
  self->ldata->drop_layout_children();
  self->reset_style();
}

html::view* document_class::hosting_view(html::element* self, html::view* v) const {
  html::document* d = as_doc(self);
  if (!d->parent())
    if (html::view* own = d->view_.ptr()) return own;
  return element_class::hosting_view(self, v);
}

// ---- Document slots

void document_class::attach_view(html::document* self, html::view* v) const { self->view_ = v; }
void document_class::set_url(html::document* self, const tool::url& u) const { self->url_ = u; }
const tool::url& document_class::url(html::document* self) const { return self->url_; }

const tool::url& document_class::base_url(html::document* self) const {
  return self->base_url_.source.is_empty() ? self->url_ : self->base_url_;
}

void document_class::set_base_url(html::document* self, const tool::url& u) const { self->base_url_ = u; }

bool document_class::has_large_body(html::document* self) const {
  for (int i = 0, n = self->child_count(); i < n; ++i)
    if (html::element* c = as_element(self->child(i)))
      if (c->tag_id() == tag::t_body) return c->child_count() > 64;
  return false;
}

bool document_class::is_attached_root(html::document* self) const { return !self->parent() && self->view_.ptr(); }

bool document_class::is_synthetic_root(html::document* self) const {
  return !self->parent() && (self->flags & flag_generated);
}

// Image references are answered in document_images.cpp, image maps in document_image_maps.cpp,
// cursors in document_cursors.cpp, style sheets in document_sheets.cpp.
html::doc_style_bag* document_class::style_bag(html::document* self) const { return self->styles; }

}  // namespace html
