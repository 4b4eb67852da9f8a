// html::text_block spell check: child elements first, then the block's own text once per flow —
// the old "misspell" marks removed, each text node's characters handed to the checker, and the
// words it reports marked.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "html/dom/element.h"
#include "html/layout/text_block.h"
#include "html/layout/text_marks.h"
#include "tool/async/spell_checker.h"

namespace html {

namespace {
const tool::chars misspell("misspell");
}  // namespace

int32_t text_block::clear_marks(html::view* v, const html::bookmark& start, const html::bookmark& end,
                                tool::chars name) {
  return remove_marks(v, start, end, tool::slice<tool::chars>(&name, 1));
}

void text_block::check_spelling(html::view* v, html::element* e, tool::spell_checker* checker) {
  if (!e || !checker) return;
  tool::handle<html::element> hold(e);
  tool::handle<tool::spell_checker> keep(checker);
  // 1. The child elements (inline blocks and the like) check their own text.
  std::vector<tool::handle<html::element>> children;
  e->visit_layout_children([&](html::element* c) {
    if (c != e) children.push_back(c);
    return false;
  });
  for (const tool::handle<html::element>& c : children)
    if (c->is_text_block()) check_spelling(v, c, checker);
  // 2. Once per flow.
  layout_data* d = text_flow(v, e);
  if (!d || d->spell_checked || d->spans.is_empty()) return;
  d->spell_checked = 1;
  // The pieces: each visible text node of the flow once, in text order.
  std::vector<tool::handle<html::node>> pieces;
  std::unordered_set<html::node*> seen;
  for (const tflow::text_span& s : d->spans) {
    html::node* n = s.node.ptr();
    if (!n || !n->is_text() || !seen.insert(n).second) continue;
    html::element* parent = n->parent();
    if (!parent || !parent->is_visible_chain(v, nullptr)) continue;
    pieces.push_back(n);
  }
  // Marking rebuilds the flow: the pieces were taken before, and are held.
  html::bookmark start = range_start(v, e), end = range_end(v, e);
  clear_marks(v, start, end, misspell);
  for (const tool::handle<html::node>& n : pieces) {
    tool::wstring chars(n->chars());
    checker->check(chars.view(), [&](tool::spelling_action, uint32_t at, uint32_t length, tool::wchars) {
      if (length == 0 || at >= chars.length()) return;
      int32_t first = int32_t(at);
      int32_t last = int32_t(std::min<uint64_t>(uint64_t(at) + length, chars.length()) - 1);
      tool::chars name = misspell;
      apply_marks(v, html::bookmark(n, first, false), html::bookmark(n, last, false),
                  tool::slice<tool::chars>(&name, 1));
    });
  }
}

}  // namespace html
