// Marks over ranges: the text nodes between two positions walked in document order, each
// character's mark set written only when it changes, the text blocks of changed texts rebuilt and
// repainted; and the marked run around a position.
#include "html/layout/text_marks.h"

#include <algorithm>

#include "html/dom/element.h"
#include "html/dom/mark_names.h"
#include "html/layout/text_block.h"
#include "html/layout/text_positions.h"
#include "html/view/view.h"

namespace html {

namespace {

// The node after `n` in document order, its children first unless `skip_children`.
html::node* next_in_order(html::node* n, bool skip_children) {
  if (!skip_children && n->is_element()) {
    auto* e = static_cast<html::element*>(n);
    if (e->child_count() > 0) return e->child(0);
  }
  for (html::node* at = n; at; at = at->parent()) {
    html::element* p = at->parent();
    if (!p) return nullptr;
    int i = at->node_index();
    if (i >= 0 && i + 1 < p->child_count() && p->child(i) == at) return p->child(i + 1);
    if (i < 0 || i >= p->child_count() || p->child(i) != at) {
      // A stale index: find the node among its parent's children.
      for (int k = 0; k + 1 < p->child_count(); ++k)
        if (p->child(k) == at) return p->child(k + 1);
    }
  }
  return nullptr;
}

// The first node a range starting at the position covers.
html::node* first_node(const html::bookmark& b) {
  html::node* n = b.node.ptr();
  if (!n->is_element()) return n;
  auto* e = static_cast<html::element*>(n);
  int i = b.index() + (b.after ? 1 : 0);
  if (i >= 0 && i < e->child_count()) return e->child(i);
  return next_in_order(e, true);
}

// Rebuilds the flow of the text block that lays the text out, keeping its spell-check byte, and
// asks for a repaint of the element holding the text.
void changed(html::view* v, html::node* text) {
  html::element* holder = text->parent();
  if (!holder) return;
  html::element* block = text->owner();
  if (!block || !block->is_text_block()) block = holder->is_text_block() ? holder : nullptr;
  if (block)
    if (text_block::layout_data* d = text_block::data_of(block)) {
      uint8_t checked = d->spell_checked;
      d->reset(v);
      d->spell_checked = checked;
    }
  html::view::update(v, holder, update_repaint);
}

int32_t write_marks(html::view* v, const html::bookmark& start, const html::bookmark& end,
                    tool::slice<tool::chars> names, bool add) {
  if (!tflow::is_live_position(start) || !tflow::is_live_position(end)) return 0;
  uint16_t bits = 0;
  for (size_t i = 0; i < names.length; ++i) bits = uint16_t(bits | name_bit16(names.start[i]));
  if (bits == 0) return 0;
  const bool ordered = tflow::compare_positions(start, end) <= 0;
  const html::bookmark& from = ordered ? start : end;
  const html::bookmark& to = ordered ? end : start;
  int32_t count = 0;
  tool::handle<html::node> n(first_node(from));
  while (n) {
    if (n->is_text() && tflow::compare_positions(html::bookmark(n, 0, false), to) > 0 && n != to.node.ptr()) break;
    if (n->is_text()) {
      int32_t length = int32_t(n->chars().length);
      int32_t lo = n == from.node.ptr() ? from.index() + (from.after ? 1 : 0) : 0;
      int32_t hi = n == to.node.ptr() ? to.index() : length - 1;
      lo = std::max(lo, 0);
      hi = std::min(hi, length - 1);
      bool any = false;
      for (int32_t i = lo; i <= hi; ++i) {
        uint16_t f = n->marks(i);
        uint16_t g = add ? uint16_t(f | bits) : uint16_t(f & ~bits);
        if (g == f) continue;
        n->set_marks(i, g);
        ++count;
        any = true;
      }
      if (any) changed(v, n);
    }
    if (n == to.node.ptr()) break;
    // An element end stops once the walk leaves it.
    if (to.node->is_element() && !n->is_inside(to.node.ptr(), true) &&
        tflow::compare_positions(html::bookmark(n, 0, false), to) > 0)
      break;
    n = next_in_order(n, false);
  }
  return count;
}

}  // namespace

int32_t apply_marks(html::view* v, const html::bookmark& start, const html::bookmark& end,
                    tool::slice<tool::chars> names) {
  return write_marks(v, start, end, names, true);
}

int32_t remove_marks(html::view* v, const html::bookmark& start, const html::bookmark& end,
                     tool::slice<tool::chars> names) {
  return write_marks(v, start, end, names, false);
}

bool mark_range(html::bookmark& b, html::bookmark& end, tool::wstring& text, tool::chars name) {
  html::node* n = b.node.ptr();
  if (!n || !n->is_text() || b.pos == html::bookmark::unset) return false;
  int32_t length = int32_t(n->chars().length);
  int32_t at = b.pos;
  if (at < 0 || at >= length || !n->has_mark(at, name)) return false;
  int32_t first = at, last = at;
  while (first > 0 && n->has_mark(first - 1, name)) --first;
  while (last + 1 < length && n->has_mark(last + 1, name)) ++last;
  b = html::bookmark(n, first, false);
  end = html::bookmark(n, last, false);
  tool::wchars chars = n->chars();
  text = tool::wstring(chars.sub(size_t(first), size_t(last - first + 1)));
  return true;
}

}  // namespace html
