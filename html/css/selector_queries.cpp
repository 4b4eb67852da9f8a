// Element queries by selector text over the subtree iterator and the selector matcher: the walks
// below a root, the nearest matches up the ancestors and the matching ancestors.
#include "html/css/selector_queries.h"

#include "html/css/css_parser.h"
#include "html/css/style_bag.h"
#include "html/css/style_def.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_walker.h"
#include "html/view/view.h"

namespace html {

namespace {

using selector_list = tool::array<tool::handle<html::style_def>>;

// A text that is one quoted string, as a script writes $$("li.x"), stands for the selector it
// quotes; any other text is the selector itself. No selector begins with a quote.
tool::wstring query_text(tool::wchars text) {
  tool::wchars trimmed = text.trim();
  if (!trimmed.length || (trimmed[0] != u'"' && trimmed[0] != u'\'')) return tool::wstring(text);
  html::css_istream in(trimmed, tool::string(), 1);
  if (!in.scan_string() || in.cur != in.end) return tool::wstring(text);
  return tool::wstring(in.token_text());
}

// The selectors read from the query text (a closing "{" is not needed); empty when one fails.
// With a bag the text reads as in a style sheet, pseudo-elements allowed.
void parse_selectors(tool::wchars text, html::style_bag* bag, selector_list& out) {
  html::css_parser p(text, tool::string(), 1);
  p.parse_selector_list(bag, out);
}

void parse_list(tool::wchars text, html::style_bag* bag, selector_list& out) {
  tool::wstring selector = query_text(text);
  parse_selectors(selector.view(), bag, out);
}

bool any_matches(const selector_list& list, html::element* e, html::element* scope, bool keep_generated) {
  for (const tool::handle<html::style_def>& s : list)
    if (html::style_def::match(s, e, scope, keep_generated)) return true;
  return false;
}

// Walks the matches of the context below root in document order until `take` answers true.
template <typename Take>
void walk_matches(html::view* v, html::element* root, selector_context& ctx, Take take) {
  if (!root || ctx.selectors.is_empty()) return;
  subtree_iterator::filter f;
  f.accept = [&ctx, v](void*, html::element* e) { return ctx.accept(v, e); };
  f.skip = [&ctx, v](void*, html::element* e) { return ctx.skip_subtree(v, e); };
  subtree_iterator it(root, std::move(f));
  tool::handle<html::element> e;
  while (it.next(e))
    if (take(e.ptr())) return;
}

}  // namespace

selector_context::selector_context(html::element* root, tool::wchars text, bool visible, bool subdocuments)
    : scope(root), include_subdocuments(subdocuments), visible_only(visible) {
  tool::wstring selector = query_text(text);
  tool::wchars rest = selector.view();
  while (rest.length && rest[0] == u'<') {
    rest = rest.sub(1);
    if (scope) scope = scope->parent();
  }
  parse_selectors(rest, nullptr, selectors);
  if (selectors.is_empty()) {
    tool::wstring shown(text);
    html::debug_printf(0, 2, "bad selector %S\n", shown.c_str());
  }
}

selector_context::~selector_context() {
  scope = nullptr;
  selectors.clear();
}

bool selector_context::accept(html::view* v, html::element* e) const {
  if (visible_only && !e->is_visible(v)) return false;
  return any_matches(selectors, e, scope.ptr(), false);
}

bool selector_context::skip_subtree(html::view*, html::element* e) const {
  return !include_subdocuments && e->is_document();
}

html::element* select_first(html::view* v, html::element* root, tool::wchars text, bool visible_only,
                            bool include_subdocuments) {
  if (!root || text.length == 0) return nullptr;
  selector_context ctx(root, text, visible_only, include_subdocuments);
  html::element* found = nullptr;
  walk_matches(v, root, ctx, [&found](html::element* e) {
    found = e;
    return true;
  });
  return found;
}

void select_all(html::view* v, tool::array<tool::handle<html::element>>& out, html::element* root, tool::wchars text) {
  if (!root) return;
  selector_context ctx(root, text, false, false);
  walk_matches(v, root, ctx, [&out](html::element* e) {
    out.push(tool::handle<html::element>(e));
    return false;
  });
}

void each_matching(html::view* v, html::element* root, tool::wchars text,
                   const std::function<bool(html::element*)>& callback) {
  if (!root || !callback) return;
  selector_context ctx(root, text, false, false);
  walk_matches(v, root, ctx, [&callback](html::element* e) { return callback(e); });
}

html::element* closest_matching(html::view*, html::element* scope, html::element* e, tool::wchars text, int count) {
  if (!scope || !e) return nullptr;
  tool::handle<html::style_bag> bag(new html::style_bag);
  selector_list list;
  parse_list(text, bag, list);
  if (list.is_empty()) return nullptr;
  int tested = 0;
  for (html::element* at = e; at && at != scope; at = at->parent()) {
    if (count > 0 && tested++ >= count) return nullptr;
    if (any_matches(list, at, scope, true)) return at;
  }
  return nullptr;
}

html::element* closest_matching_layout(html::view* v, html::element* scope, html::element* e, tool::wchars text) {
  if (!scope || !e) return nullptr;
  selector_list list;
  parse_list(text, nullptr, list);
  if (list.is_empty()) return nullptr;
  for (html::element* at = e; at && at != scope; at = at->layout_parent(v))
    if (any_matches(list, at, scope, true)) return at;
  return nullptr;
}

void matching_ancestors(tool::array<tool::handle<html::element>>& out, html::element* e, tool::wchars text) {
  if (!e) return;
  selector_list list;
  parse_list(text, nullptr, list);
  if (list.is_empty()) return;
  html::element* doc = e->document();
  for (html::element* at = e; at; at = at->parent())
    if (any_matches(list, at, doc, false)) out.push(tool::handle<html::element>(at));
}

html::element* find_by_selectors(html::view* v, html::element* e, tool::wchars text, tool::wchars ancestor_text) {
  if (!e) return nullptr;
  html::element* start = e;
  if (ancestor_text.length) start = closest(e, ancestor_text, 0);
  if (!start) return nullptr;
  if (text.length == 0) return ancestor_text.length && start != e ? start : nullptr;
  return select_first(v, start, text, true, false);
}

html::element* closest(html::element* e, tool::wchars text, int count) {
  return e ? closest_matching(e->view(), e->document(), e, text, count) : nullptr;
}

}  // namespace html
