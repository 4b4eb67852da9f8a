// Style bags: adding and sorting rules, constants through the parent chain, copies of a bag.
#include "html/css/style_bag.h"

#include <algorithm>

#include "html/css/eval/conduit.h"
#include "html/dom/document.h"

namespace html {

style_bag::style_bag(style_bag* parent_bag) : parent(parent_bag) {}

style_bag::conduit_guard::conduit_guard(tool::eval::conduit* c, html::document* d, bool armed)
    : held(c), doc(d), armed(armed) {}

style_bag::conduit_guard::~conduit_guard() {
  if (armed && held && !held->next && doc) doc->intern_conduit(held);
}

style_bag::~style_bag() {
  clear();
  consts.clear();
  mixins.clear();
  keyframes_table.clear();
  attribute_ids.clear();
  drop_proxy();
}

bool style_bag::uses_attribute(int32_t attr_id, bool& relayout) const {
  if (const bool* flag = attribute_ids.find(uint32_t(attr_id))) {
    relayout = *flag;
    return true;
  }
  for (size_t i = sets.size(); i-- > 0;)
    if (const style_bag* nested = sets.value_at(int(i)).ptr(); nested && nested->uses_attribute(attr_id, relayout))
      return true;
  return false;
}

uint8_t style_bag::class_change_reach(tool::slice<tool::wchars> changed) {
  if (!index_.current(rules.size())) index_.build(rules);
  uint8_t reach = index_.class_change_reach(changed);
  for (size_t i = sets.size(); i-- > 0;)
    if (style_bag* nested = sets.value_at(int(i)).ptr(); nested && nested != this) reach |= nested->class_change_reach(changed);
  return reach;
}

style_bag* style_bag::style_set(tool::chars name) const {
  const tool::handle<style_bag>* b = sets.find(name);
  return b ? b->ptr() : nullptr;
}

void style_bag::remove_source(tool::chars key) {
  for (size_t i = rules.size(); i-- > 0;)
    if (rules[i] && rules[i]->url.view().starts_with(key)) rules.remove(i);
  rules_changed();
  for (int i = int(consts.size()); i-- > 0;) {
    const const_def* d = consts.value_at(i);
    if (d && d->context.view().starts_with(key)) consts.remove(i);
  }
}

void style_bag::add_rule(const tool::string& rule_url, style_def* rule, style_prop_list* declarations) {
  if (!rule) return;
  rule->sequence = ++rule_counter;
  rule->url = rule_url;
  rule->declarations = declarations;
  rule->level = level;
  rules.push(tool::handle<style_def>(rule));
  rules_changed();
  for (const style_def* d = rule; d; d = d->left) {
    const tool::array<attr_condition>& conds = d->conditions;
    for (size_t i = conds.size(); i-- > 0;) attribute_ids[uint32_t(conds[i].attr_id)] = true;
  }
}

void style_bag::sort_rules(tool::handle<style_def>* list, size_t count) {
  if (count < 2) return;
  std::sort(list, list + count, [](const tool::handle<style_def>& a, const tool::handle<style_def>& b) {
    return style_def::order_less(a, b);
  });
}

void style_bag::sort_rules() {
  sort_rules(rules.begin(), rules.size());
  index_.build(rules);
}

tool::value style_bag::get_const(tool::wchars name) const {
  for (const style_bag* b = this; b; b = b->parent_bag()) {
    int i = b->consts.index_of(name);
    if (i >= 0) {
      const const_def* d = b->consts.value_at(i);
      return d ? d->value : tool::value();
    }
  }
  return tool::value();
}

bool style_bag::resolve(tool::wchars name, tool::value& out) {
  out = get_const(name);
  return !out.is_undefined();
}

style_bag::const_def* style_bag::set_const(tool::wchars name, const tool::value& v, const tool::string& context) {
  tool::handle<const_def> d(new const_def);
  d->name = tool::string(name);
  d->value = v;
  d->context = context;
  consts.value_at(const_index(name, true)) = d;
  return d;
}

void style_bag::assign_sets(const style_bag& source) {
  if (&source == this) return;
  sets.clear();
  tool::array<tool::string> keys = source.sets.keys();
  for (size_t i = 0; i < keys.size(); ++i) sets[keys[i]] = source.sets.value_at(int(i));
}

void style_bag::assign_consts(const style_bag& source) {
  if (&source == this) return;
  consts.clear();
  tool::array<tool::wstring> keys = source.consts.keys();
  for (size_t i = 0; i < keys.size(); ++i) consts[keys[i]] = source.consts.value_at(int(i));
}

void style_bag::copy_from(const style_bag& source) {
  if (&source == this) return;
  tool::array<tool::handle<style_def>> copied;
  copied.assign(source.rules);
  rules = copied;
  rules_changed();
  assign_sets(source);
  assign_consts(source);
  rule_counter = source.rule_counter;
  level = source.level + 1;
}

void style_bag::clear() {
  rule_counter = 0;
  styles.clear();
  sets.clear();
  rules.clear();
  rules_changed();
}

}  // namespace html
