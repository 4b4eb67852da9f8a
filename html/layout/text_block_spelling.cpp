// html::text_block spell check: child elements first, then the block's own text once per flow —
// the old "misspell" marks removed, the range walked into one piece per visible text node, each
// piece's characters handed to the checker, and the words it reports marked.
#include <algorithm>
#include <vector>

#include "html/dom/element.h"
#include "html/dom/range_iterator.h"
#include "html/layout/text_block.h"
#include "html/layout/text_marks.h"
#include "tool/async/spell_checker.h"

namespace html {

namespace {
const tool::chars misspell("misspell");
}  // namespace

int32_t text_block::clear_marks(html::view* v, const html::bookmark& start, const html::bookmark& end,
                                tool::chars names) {
  tool::array<tool::chars> list;
  for (size_t at = 0; at < names.length;) {
    while (at < names.length && names[at] == ' ') ++at;
    size_t from = at;
    while (at < names.length && names[at] != ' ') ++at;
    if (at > from) list.push(names.sub(from, at - from));
  }
  return remove_marks(v, start, end, list.as_slice());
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
  html::bookmark start = range_start(v, e), end = range_end(v, e);
  // a. The old marks go first.
  clear_marks(v, start, end, misspell);
  // b. The pieces: each run of walked positions in one visible text node, from where the walk
  // entered it to where it left it (the range's end for the last one), as character offsets.
  struct piece {
    tool::handle<html::node> node;
    int32_t from = 0, to = 0;
  };
  std::vector<piece> pieces;
  {
    html::range_iterator walk(start, end);
    html::bookmark at;
    html::node* skipped = nullptr;
    while (walk.next(at)) {
      html::node* n = at.node.ptr();
      if (!n->is_text() || n == skipped) continue;
      const int32_t offset = at.index() + (at.after ? 1 : 0);
      if (pieces.empty() || pieces.back().node.ptr() != n) {
        html::element* parent = n->parent();
        if (!parent || !parent->is_visible_chain(v, nullptr)) {
          skipped = n;
          continue;
        }
        pieces.push_back({n, offset, offset});
      }
      pieces.back().to = std::max(pieces.back().to, offset);
    }
  }
  // c. The checker's offsets count from the piece's first character.
  for (const piece& p : pieces) {
    tool::wchars all = p.node->chars();
    const int32_t from = std::clamp<int32_t>(p.from, 0, int32_t(all.length));
    const int32_t to = std::clamp<int32_t>(p.to, from, int32_t(all.length));
    if (to <= from) continue;
    tool::wstring chars(all.sub(size_t(from), size_t(to - from)));
    checker->check(chars.view(), [&](tool::spelling_action, uint32_t at, uint32_t length, tool::wchars) {
      if (length == 0 || at >= chars.length()) return;
      int32_t first = from + int32_t(at);
      int32_t last = from + int32_t(std::min<uint64_t>(uint64_t(at) + length, chars.length()) - 1);
      tool::chars name = misspell;
      apply_marks(v, html::bookmark(p.node.ptr(), first, false), html::bookmark(p.node.ptr(), last, false),
                  tool::slice<tool::chars>(&name, 1));
    });
  }
}

}  // namespace html
