// The inspector's questions to an element (its computed style as a map, the style sources its
// cascade applies) and the label lookup that follows a "-for" setting.
#include "html/css/applied_rules.h"
#include "html/css/cascade_ctx.h"
#include "html/css/selector_queries.h"
#include "html/css/style.h"
#include "html/css/style_services.h"
#include "html/dom/document.h"
#include "html/dom/element.h"

namespace html {

bool element::used_style_properties(html::view* v, tool::value& out) {
  tool::handle<html::element> hold(this);
  used_style(v, nullptr, 0);
  html::style* s = computed_ && computed_.ptr() != html::style::shared_empty() ? computed_.ptr() : used_.ptr();
  out = s ? html::style_to_value(*s) : tool::value::make_map();
  return true;
}

void element::enumerate_applied_rules(html::view* v, html::applied_rules_sink& sink) {
  html::document* d = document();
  if (!d) return;
  tool::handle<html::element> hold(this);
  html::cascade_ctx ctx;
  collect_styles(v, d, ctx);
  // A copy of the entries: a sink may do anything, the context stays as collected.
  tool::array<html::cascade_ctx::entry> sources = ctx.sources;
  for (const html::cascade_ctx::entry& e : sources) {
    html::style_prop_bag* s = e.source.ptr();
    if (!s || s->is_style()) continue;  // the parent's style is inherited, not applied
    if (s->is_style_def())
      sink.rule(s);
    else if (s->is_prop_map())
      sink.runtime_map(s);
    else if (s->is_prop_list())
      sink.declarations(s);
  }
}

bool element::applied_style_rules(html::view* v, tool::value& out) {
  html::applied_rules rules;
  enumerate_applied_rules(v, rules);
  out = rules.to_value();
  return true;
}

html::element* element::label_target(html::view* v) {
  tool::wstring for_value;
  if (!attribute_or_style_value("-for", for_value)) return this;
  tool::wstring at_value;
  attribute_or_style_value("-at", at_value);
  html::document* d = document();
  if (!d) return this;
  html::element* found = html::find_by_selectors(v, d, for_value.view(), at_value.view());
  return found ? found : this;
}

}  // namespace html
