// Style rule records: attribute conditions, specificity, the rule order and the description.
#include "html/css/style_def.h"

#include <bit>

namespace html {

int style_def::add_attr_condition(tool::array<attr_condition>& conditions, const attr_condition& c) {
  return int(conditions.push(c));
}

void style_def::specificity(const style_def* rule, uint32_t& ids, uint32_t& middle, uint32_t& tags) {
  for (const style_def* d = rule; d; d = d->left) {
    if (!d->id.is_empty()) ++ids;
    middle += uint32_t(d->conditions.size()) + uint32_t(std::popcount(d->states));
    if (d->nth_child[0] || d->nth_child[1]) ++middle;
    if (d->nth_last_child[0] || d->nth_last_child[1]) ++middle;
    if (d->tag != 0) ++tags;
  }
}

bool style_def::order_less(const style_def* a, const style_def* b) {
  uint32_t ka[3] = {0, 0, 0}, kb[3] = {0, 0, 0};
  specificity(a, ka[0], ka[1], ka[2]);
  specificity(b, kb[0], kb[1], kb[2]);
  for (int i = 0; i < 3; ++i)
    if (ka[i] != kb[i]) return ka[i] < kb[i];
  if (a->level != b->level) return a->level < b->level;
  tool::chars ua = a->url.view(), ub = b->url.view();
  for (size_t i = 0; i < ua.length && i < ub.length; ++i)
    if (ua[i] != ub[i]) return int8_t(ua[i]) < int8_t(ub[i]);
  if (ua.length != ub.length) return ua.length < ub.length;
  return a->sequence < b->sequence;
}

bool style_def::apply(declaration_sink& to, bool important) {
  return declarations && declarations->apply(to, important);
}

bool style_def::apply_pseudo(declaration_sink& to, uint32_t bits) {
  uint32_t mask = pseudo_element == pseudo_none ? 0 : pseudo_element;
  if (declarations && (bits & mask)) declarations->apply(to, false);
  return false;
}

tool::string style_def::style_set() const { return declarations ? declarations->style_set() : tool::string(); }
tool::string style_def::style_set_base() const {
  return declarations ? declarations->style_set_base() : tool::string();
}
int32_t style_def::appearance(int32_t& out) const {
  return declarations ? declarations->appearance(out) : int32_t(0x80000000u);
}
bool style_def::has_important() const { return declarations && declarations->has_important(); }

tool::value style_def::describe() const {
  tool::value d = tool::value::make_map();
  d.set_item(tool::value::symbol("type"), tool::value(u"style-rule"));
  d.set_item(tool::value::symbol("selector"), tool::value(selector_text.view().trim()));
  d.set_item(tool::value::symbol("file"), tool::value(tool::wstring(file.view())));
  d.set_item(tool::value::symbol("lineNo"), tool::value(line));
  d.set_item(tool::value::symbol("properties"), declarations ? declarations->to_value() : tool::value());
  return d;
}

}  // namespace html
