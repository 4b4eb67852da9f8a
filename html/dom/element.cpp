// html::element: construction, final release, destruction (children released through a work
// list, so that a deep subtree never recurses once per level), the interfaces the element offers,
// and its type and names.
#include "html/dom/element.h"

#include <vector>

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/layout_data.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/dom/tree_walk.h"
#include "html/view/ctl.h"
#include "html/view/view.h"

namespace html {

namespace {
const char element_tag = 0;

// Children of dying elements wait here for their release, so that releasing a subtree runs in a
// loop on the outermost release rather than one nested call per level.
struct release_queue {
  std::vector<node*> items;
  bool draining = false;
};
thread_local release_queue dying_children;

// A child that the children array alone holds, of a class whose detach_from only unlinks it, dies
// with its parent: unlinking it first would change nothing anyone can see.
bool dies_with_parent(node* c) {
  if (c->ref_count() != 1 || c->ext_ref_count() != 0) return false;
  const node_class& cls = c->node_class_of();
  if (&cls == &text_class::instance() || &cls == &comment_class::instance()) return true;
  return &cls == &element_class::instance() && !(static_cast<element*>(c)->flags & flag_layout_in_place);
}
}  // namespace

const element_class& element_class::instance() {
  static const element_class cls;
  return cls;
}

element::element(uint32_t t) : element(t, element_class::instance()) {}

element::element(uint32_t t, const element_class& cls)
    : node(cls),
      tag(t),
      ldata(layout_data::shared_default()),
      used_(html::style::shared_empty()),
      computed_(html::style::shared_empty()),
      previous_computed_(html::style::shared_empty()),
      last_displayed_(html::style::shared_empty()) {}

void element::final_release() {
  ldata->let_go(this);
  // With no outside holder the element dies next, and its destructor lets go of the children.
  if (ext_ref_count() == 0) return;
  for_each_reverse(children, [this](node* c) {
    c->detach_from(this);
    return false;
  });
}

void element::detach_surviving_children() {
  // Children in an array someone else still reads outlive us, whatever their counts say.
  bool shared = children.holders() > 1;
  bool any = shared;
  for (size_t i = 0, n = children.size(); i < n && !any; ++i)
    if (node* c = children[i].ptr()) any = !dies_with_parent(c);
  if (!any) return;
  tool::array<tool::handle<node>> pin(children);  // keeps the block alive while detach_from runs
  for (size_t i = pin.size(); i-- > 0;) {
    if (i >= pin.size()) continue;
    node* c = pin[i].ptr();
    if (!c || (!shared && dies_with_parent(c))) continue;
    tool::handle<node> hold(c);
    c->detach_from(this);
  }
}

const element::rare_fields& element::no_rare_fields() {
  static const rare_fields none;
  return none;
}

element::rare_fields& element::rare_for_write() {
  if (!rare_) rare_ = std::make_unique<rare_fields>();
  return *rare_;
}

element::~element() {
  ldata->let_go(this);
  detach_surviving_children();
  rare_.reset();
  holders.clear();
  variables.clear();
  last_displayed_.clear();
  painted_.clear();
  previous_computed_.clear();
  computed_.clear();
  used_.clear();
  ldata.clear();
  release_children_at_death();
  theme_cache.clear();
  lang_cache.clear();
  drop_proxy();
}

void element::release_children_at_death() {
  if (children.holders() > 1) {  // another holder still reads the array: it releases the rest
    children.clear();
    return;
  }
  release_queue& q = dying_children;
  for (size_t i = children.size(); i-- > 0;)
    if (node* c = children[i].detach()) {
      // Left linked because it was to die with us; something has taken it since.
      if (!dies_with_parent(c) && c->parent() == this) c->detach_from(this);
      q.items.push_back(c);
    }
  children.clear();
  if (q.draining) return;
  q.draining = true;
  while (!q.items.empty()) {
    node* c = q.items.back();
    q.items.pop_back();
    c->release();
  }
  q.draining = false;
}

// ---- Interfaces

html::style* element::style(html::view* v, html::document* d, int) { return used_style(v, d, 1); }

bool element::resolve_color_name(uint32_t name, uint64_t& out) {
  return custom_property_color(name, nullptr, out) || color_variable(name, out);
}

bool element::current_color(uint64_t& out) {
  out = used_->color.word();
  return true;
}

void element::set_used_style(html::style* s) {
  if (!s) s = html::style::shared_empty();
  used_ = s;
  computed_ = s;
}

void element::remember_painted_style() {
  if (painted_.ptr() != computed_.ptr()) painted_ = computed_;
}

tool::wstring element::identity_name() const {
  using namespace attribute_names;
  tool::wstring v = attributes.get(a_id);
  if (!v.is_empty()) return v;
  v = attributes.get(a_key);
  if (!v.is_empty()) return v;
  int t = tag_id();
  if (t == tag::t_option || t == tag::t_button) return attributes.get(a_value);
  return tool::wstring();
}

// ---- Type and names

const void* element_class::type_tag(node*) const { return &element_tag; }
bool element_class::is_kind(node* self, const void* tag) const { return tag == &element_tag || node_class::is_kind(self, tag); }
tool::chars element_class::type_name(node*) const { return tool::chars("html::element"); }
int element_class::node_type(node*) const { return 1; }

tool::string element_class::node_name(node* self) const {
  int32_t id = static_cast<html::element*>(self)->tag_id();
  return tag::name_of(id);
}

tool::string element_class::debug_name(node* self) const {
  auto* e = static_cast<html::element*>(self);
  tool::string out("Element(");
  out += self->node_name();
  tool::wstring id = e->attributes.get(attribute_names::a_id);
  if (!id.is_empty()) {
    out += "#";
    out += tool::string(id.view());
  }
  tool::wstring cls = e->attributes.get(attribute_names::a_class);
  if (!cls.is_empty()) {
    tool::wchars rest = cls.view();
    for (;;) {
      ptrdiff_t blank = rest.index_of(char16_t(' '));
      out += ".";
      out += tool::string(blank < 0 ? rest : rest.sub(0, size_t(blank)));
      if (blank < 0) break;
      rest = rest.sub(size_t(blank) + 1);
      if (rest.empty()) {  // a trailing blank ends with an empty word
        out += ".";
        break;
      }
    }
  }
  out += ")";
  return out;
}

tool::wstring element_class::selector_text(html::element* self) const {
  tool::wstring out(tool::wstring(self->node_name().view()));
  tool::wstring id = self->attributes.get(attribute_names::a_id);
  if (!id.is_empty()) {
    out += u"#";
    out += id;
  }
  tool::wstring cls = self->attributes.get(attribute_names::a_class);
  if (!cls.is_empty()) {
    out += u".";
    out += cls;
  }
  return out;
}

}  // namespace html
