// Marks over ranges: the character positions between two positions walked in document order, each
// character's mark set written only when it changes, the text blocks of changed texts rebuilt and
// repainted; and the marked run around a position.
#include "html/layout/text_marks.h"

#include <algorithm>

#include "html/dom/element.h"
#include "html/dom/mark_names.h"
#include "html/dom/range_iterator.h"
#include "html/layout/text_block.h"
#include "html/view/view.h"

namespace html {

namespace {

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
  // The flow was emptied: the block measures its text again before the repaint.
  html::view::update(v, holder, update_remeasure);
}

int32_t write_marks(html::view* v, const html::bookmark& start, const html::bookmark& end,
                    tool::slice<tool::chars> names, bool add) {
  if (!start.is_live() || !end.is_live()) return 0;
  uint16_t bits = 0;
  for (size_t i = 0; i < names.length; ++i) bits = uint16_t(bits | name_bit16(names.start[i]));
  // Removing without names removes every mark.
  if (!add && names.length == 0) bits = 0xFFFF;
  if (bits == 0) return 0;
  const bool ordered = start <= end;
  const html::bookmark& from = ordered ? start : end;
  const html::bookmark& to = ordered ? end : start;
  // The last character is included: a text end walks up to the place after its character.
  html::bookmark stop = to.node->is_text() ? html::bookmark(to.node.ptr(), to.index(), true) : to;
  int32_t count = 0;
  tool::handle<html::node> pending;  // the text written last, told of the change once it is left
  html::range_iterator walk(from, stop);
  html::bookmark at;
  while (walk.next(at)) {
    html::node* n = at.node.ptr();
    // Each character once: before it, in a text node.
    if (!n->is_text() || at.after || at.pos < 0 || at.pos >= int32_t(n->chars().length)) continue;
    uint16_t f = n->marks(at.pos);
    uint16_t g = add ? uint16_t(f | bits) : uint16_t(f & ~bits);
    if (g == f) continue;
    if (pending && pending.ptr() != n) changed(v, pending.ptr());
    n->set_marks(at.pos, g);
    pending = n;
    ++count;
  }
  if (pending) changed(v, pending.ptr());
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

bool clear_text_marks(html::view* v, html::node* text) {
  if (!text || !text->is_text()) return false;
  bool any = false;
  const int32_t length = int32_t(text->chars().length);
  for (int32_t i = 0; i < length; ++i)
    if (text->marks(i)) {
      text->set_marks(i, 0);
      any = true;
    }
  if (any && v) changed(v, text);
  return any;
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
