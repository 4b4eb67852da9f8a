// A bag's rules against one element: the matching rules into a cascade context, and the styles of
// named parts.
#include <vector>

#include "html/css/cascade_ctx.h"
#include "html/css/style_bag.h"
#include "html/dom/element.h"

namespace html {

int style_bag::match_rules(html::element* e, html::element* scope, cascade_ctx& ctx) {
  if (!index_.current(rules.size())) index_.build(rules);
  std::vector<uint32_t> picked;
  index_.candidates(e, picked);
  int count = 0;
  for (uint32_t at : picked) {
    const tool::handle<style_def>& rule = rules[at];
    if (!style_def::match(rule, e, scope, false)) continue;
    ++rule->hits;
    ++count;
    uint32_t bits = rule->pseudo_element;
    if (bits == pseudo_none || bits == 0x80000001u) bits = 0;
    if (!bits || is_generated_element(e)) {
      ctx.add_list(rule);
      continue;
    }
    ctx.pseudo_flags |= bits;
    if (bits & 0xFFFF) ctx.pseudo_sources.push(cascade_ctx::entry{cascade_ctx::weight_list, rule.ptr()});
  }
  return count;
}

tool::handle<html::style> style_bag::part_style(tool::wchars part, uint64_t state_bits, html::element* e) {
  cascade_ctx ctx;
  for (const tool::handle<style_def>& rule : rules) {
    if (rule->states && (rule->states & state_bits) != rule->states) continue;
    if (!rule->conditions.size()) continue;
    const attr_condition& first = rule->conditions[0];
    if (first.op != u'~' || first.value.view() != part) continue;
    ctx.add_list(rule);
  }
  if (!ctx.sources.size()) return nullptr;
  html::style fresh;
  ctx.apply(fresh, e ? e->document() : nullptr, 0);  // normal declarations only
  return intern_style(fresh);
}

}  // namespace html
