// The cascade context: gathering sources with their style-set names and applying them in order.
#include "html/css/cascade_ctx.h"

#include "html/css/property_setter.h"
#include "html/css/style.h"

namespace html {

void cascade_ctx::add_parent(html::style* parent) {
  sources.push(entry{weight_parent, tool::handle<style_prop_bag>(parent)});
  if (parent && !parent->style_set_name.is_empty()) style_set = parent->style_set_name;
}

void cascade_ctx::add_list(style_prop_bag* list) {
  if (!list) return;
  sources.push(entry{weight_list, tool::handle<style_prop_bag>(list)});
  tool::string set = list->style_set();
  if (!set.is_empty()) style_set = set;
  tool::string base = list->style_set_base();
  if (!base.is_empty()) style_set_base = base;
  int32_t code = int32_t(0x80000000u);
  if (list->appearance(code) != int32_t(0x80000000u)) appearance = code;
  if (list->has_important()) ++important_lists;
}

void cascade_ctx::merge(const cascade_ctx& other) {
  for (const entry& e : other.sources) sources.push(e);
  for (const entry& e : other.pseudo_sources) pseudo_sources.push(e);
  if (!other.style_set.is_empty()) style_set = other.style_set;
  important_lists += other.important_lists;
  pseudo_flags |= other.pseudo_flags;
}

bool cascade_ctx::apply(html::style& target, html::document* doc, int pass) const {
  bool any = false;
  style_sink sink(doc, &target);
  for (const entry& e : sources) {
    style_prop_bag* source = e.source.ptr();
    if (!source) continue;
    if (source->is_style()) {
      // A record adds its inherited parts in the normal pass and nothing in the !important one.
      if (pass == 0) target.merge_parts(static_cast<html::style*>(source), e.weight & 3);
      continue;
    }
    if (source->apply(sink, pass == 1)) any = true;
  }
  target.pseudo_flags = pseudo_flags;
  return any;
}

}  // namespace html
