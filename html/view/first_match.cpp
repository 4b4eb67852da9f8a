// The first element of a subtree that a selector matches, for the view's default and cancel
// buttons and access keys.
#include "html/view/first_match.h"

#include "html/css/css_parser.h"
#include "html/css/style_def.h"
#include "html/dom/element.h"
#include "html/dom/element_walker.h"

namespace html {

html::element* first_match(html::element* root, tool::wchars selector) {
  if (!root || selector.empty()) return nullptr;
  tool::wstring text(selector);
  text += u" {}";
  html::css_parser p(text.view(), tool::string(), 1);
  tool::array<tool::handle<html::style_def>> rules;
  if (!p.parse_selector_list(nullptr, rules) || rules.is_empty()) return nullptr;
  for (html::element* e = element_walker::next_in_order(root, root); e; e = element_walker::next_in_order(e, root))
    for (const tool::handle<html::style_def>& rule : rules)
      if (html::style_def::match(rule, e, root, false)) return e;
  return nullptr;
}

}  // namespace html
