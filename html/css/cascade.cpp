// The cascade of one element: its sources gathered in cascade order (the parent's style, tag
// defaults, master rules and the master's style set, document rules and the document's style set,
// the "style" attribute, the runtime style map), applied in a normal and an !important pass,
// adjusted, inherited and interned into the document's pool.
#include "html/css/cascade_ctx.h"
#include "html/css/css_parser.h"
#include "html/css/property_setter.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/css/style_prop_list.h"
#include "html/css/style_texts.h"
#include "html/css/style_sets.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/names_lock.h"
#include "html/dom/svg_document.h"
#include "html/dom/tags.h"

namespace html {

namespace {

// The default declarations of the tag; _UNKNOWN's for a tag without its own, outside SVG documents.
style_prop_list* tag_defaults(html::element* e, html::document* d) {
  tool::critical_section::lock guard(global_names_lock());
  int32_t id = e->tag_id();
  int32_t rows = tag::count();
  if (id >= rows) id = rows - 1;
  auto* list = dynamic_cast<style_prop_list*>(tag::def_by_index(id).defaults.ptr());
  if (!list && !is_svg_document(d)) list = dynamic_cast<style_prop_list*>(tag::def_by_index(0).defaults.ptr());
  return list;
}

// The "style" attribute's declarations, or null when it is absent, empty or declares nothing.
tool::handle<style_prop_list> style_attribute(html::element* e, html::document* d) {
  tool::wstring text;
  if (!e->attributes.get_to(attribute_names::a_style, text) || text.is_empty()) return nullptr;
  tool::handle<style_prop_list> list(parse_inline_style(d, text.view()).ptr());
  list->set_owner(d ? d->styles.ptr() : nullptr);
  if (!list->size() && !list->variables().size() && !list->custom_properties().size()) return nullptr;
  return list;
}

}  // namespace

bool style_bag::match_style_set(html::element* e, cascade_ctx& ctx, tool::chars name) {
  html::element* root = e;
  html::element* p = e->parent();
  if (!p) return false;
  bool found = false;
  tool::string set(name);
  while (!set.is_empty()) {
    while (p && p->computed_ && p->computed_->style_set_name == set) {
      root = p;
      p = p->parent();
    }
    if (style_bag* bag = style_set(set.view())) {
      bag->match_rules(e, root, ctx);
      found = true;
    }
    if (!p || !p->computed_) break;
    set = p->computed_->style_set_name;
  }
  return found;
}

// The parent style answered is held by the context's first source.
html::style* element_class::collect_styles(html::element* self, html::view* v, html::document* d,
                                           cascade_ctx& ctx) const {
  tool::handle<html::style> parent(self->parent_style(v));
  ctx.add_parent(parent);
  if (style_prop_list* defaults = tag_defaults(self, d))
    if (defaults->row(false).size()) ctx.add_list(defaults);
  tool::handle<style_prop_list> attribute_list;
  if (self->attribute_styles(v, d, attribute_list)) ctx.add_list(attribute_list);
  style_bag* master = hooked_master_style_bag();
  if (master) master->match_rules(self, d, ctx);
  tool::string s1 = ctx.style_set, s2 = ctx.style_set_base;
  cascade_ctx local;
  local.style_set = s1;
  style_bag* doc_bag = d ? d->styles.ptr() : nullptr;
  style_set_holder* holder = d ? style_set_holder_of(self) : nullptr;
  if (holder && !holder->after) apply_style_sets(self, d, holder, local);
  if (doc_bag) doc_bag->match_rules(self, d, local);
  tool::string s3 = local.style_set;
  if (doc_bag && !s3.is_empty()) doc_bag->match_style_set(self, local, s3.view());
  // The master's set only when the document's rules kept the name and define no set of it.
  if (master && !s1.is_empty() && s1 == s3 && (!doc_bag || !doc_bag->style_set(s1.view()))) {
    tool::string name = local.appearance == 1 && !s2.is_empty() ? s2 : s1;
    master->match_style_set(self, ctx, name.view());
  }
  if (holder && holder->after) apply_style_sets(self, d, holder, local);
  ctx.merge(local);
  tool::handle<style_prop_list> inline_style = style_attribute(self, d);
  if (inline_style) ctx.add_list(inline_style);
  if (auto* map = dynamic_cast<style_prop_bag*>(self->rare().runtime_style_map.ptr())) ctx.add_list(map);
  return parent;
}

void element_class::compute_style(html::element* self, html::view* v, html::document* d) const {
  cascade_ctx ctx;
  html::style* parent = self->collect_styles(v, d, ctx);
  html::style fresh;
  ctx.apply(fresh, d, 0);
  if (ctx.important_lists > 0) ctx.apply(fresh, d, 1);
  self->adjust_style(v, d, &fresh);
  fresh.inherit_from(v, self, parent);
  if (self->rare().runtime_style_map || !d)
    self->computed_ = html::style::make_private(&fresh);
  else
    self->computed_ = d->styles->intern_style(fresh);
  // The first animation that writes into the style gets a private animated copy of the computed
  // style to apply its values to; without one the used style is the computed style.
  html::animation* writer = self->rare().animations.ptr();
  while (writer && !writer->affects_style()) writer = writer->next.ptr();
  if (!writer) {
    self->used_ = self->computed_;
    return;
  }
  if (!self->used_ || !self->used_->is_private || self->used_ == self->computed_) {
    tool::handle<html::style> fresh_used(new html::style());
    fresh_used->is_private = 1;
    self->used_ = fresh_used;
  }
  self->used_->copy_from(*self->computed_);
  self->used_->is_animated = 1;
  writer->apply(v, self, self->used_.ptr());
}

bool element_class::pseudo_element_style(html::element* self, html::view* v, uint32_t pseudo_bits,
                                         tool::handle<html::style>& out) const {
  html::document* d = self->document();
  cascade_ctx ctx;
  self->collect_styles(v, d, ctx);
  html::style fresh;
  fresh.merge_parts(self->computed_, 1);
  style_sink sink(d, &fresh);
  for (const cascade_ctx::entry& e : ctx.pseudo_sources) e.source->apply_pseudo(sink, pseudo_bits);
  fresh.inherit_from(v, self, self->current_style());
  out = d ? d->styles->intern_style(fresh) : html::style::make_private(&fresh);
  return true;
}

}  // namespace html
