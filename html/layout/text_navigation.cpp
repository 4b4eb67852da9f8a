// Navigation in a laid-out text flow: the display order of a line's characters, the ends of a
// line, one cluster back and forth (mirrored in right-to-left spans), one code point forward and
// back, and the ends of the flow.
#include <algorithm>
#include <vector>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/layout/text_positions.h"

namespace html::tflow {

namespace {

constexpr uint32_t rtl_bit = 0x80000000u;

int32_t text_length(const text_flow& f) { return int32_t(f.text.size()); }

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A block whose only content is an empty text node: that node.
html::node* empty_text_of(html::element* block) {
  if (!block || block->child_count() != 1) return nullptr;
  html::node* n = block->child(0);
  return n && n->is_text() && n->chars().length == 0 ? n : nullptr;
}

bool block_rtl(html::view* v, html::element* block) {
  return block && enum_value(block->style(v, nullptr, 1)->direction) == 1;
}

}  // namespace

bool visual_positions(const text_flow& flow, int32_t li, std::vector<uint32_t>& out) {
  out.clear();
  if (li < 0 || size_t(li) >= flow.lines.size()) return false;
  if (flow.spans.is_empty()) return true;
  const line& l = flow.lines[size_t(li)];
  const int32_t from = std::max(0, l.text_start), to = std::min(l.text_end, text_length(flow));
  if (to <= from) return true;
  cursor a, z;
  flow.seek(a, from);
  flow.seek(z, to - 1);
  int32_t first = a.span, count = z.span - a.span + 1;
  if (count <= 0) return true;
  std::vector<int32_t> order(size_t(count), 0);
  flow.reorder_spans(first, count, order.data());
  for (int32_t k : order) {
    const text_span& s = flow.spans.at(k);
    int32_t lo = std::max(from, s.start), hi = std::min(to, s.end());
    if (s.is_rtl())
      for (int32_t i = hi - 1; i >= lo; --i) out.push_back(uint32_t(i) | rtl_bit);
    else
      for (int32_t i = lo; i < hi; ++i) out.push_back(uint32_t(i));
  }
  return true;
}

bool line_start_position(const text_flow& flow, html::view*, html::element* block, int32_t li,
                         html::bookmark& out) {
  std::vector<uint32_t> vp;
  if (!visual_positions(flow, li, vp)) return false;
  if (html::node* t = empty_text_of(block)) {
    out = html::bookmark(t, 0, false);
    return true;
  }
  if (vp.empty()) return false;
  out = bookmark_at(flow, int32_t(vp.front() & ~rtl_bit), (vp.front() & rtl_bit) != 0);
  return out.node;
}

bool line_end_position(const text_flow& flow, html::view*, html::element* block, int32_t li,
                       html::bookmark& out) {
  std::vector<uint32_t> vp;
  if (!visual_positions(flow, li, vp)) return false;
  if (html::node* t = empty_text_of(block)) {
    out = html::bookmark(t, 0, false);
    return true;
  }
  if (vp.empty()) return false;
  const int32_t e = int32_t(vp.back() & ~rtl_bit);
  const bool after = (vp.back() & rtl_bit) == 0;
  char16_t c = flow.char_at(e);
  if (c != u'\n' && c != 0x2009) {
    out = bookmark_at(flow, e, after);
    normalise_position(flow, block, out);
  } else {
    // The line feed (or the placeholder) itself is no caret stop: the end is before it.
    out = e > 0 ? bookmark_at(flow, e - 1, after) : bookmark_at(flow, 0, false);
  }
  return out.node;
}

namespace {
// One cluster in a direction; `forward_in_text` tells whether the step went forward in the text.
bool step(const text_flow& flow, html::view* v, html::element* block, html::bookmark& b, bool backward) {
  bool rtl = false;
  int32_t index = text_index_of(flow, block, b, rtl, true);
  if (index == -1) {
    if (backward) {
      if (flow.lines.is_empty()) {
        b = bookmark_at(flow, 0);
        return b.node;
      }
      return line_end_position(flow, v, block, int32_t(flow.lines.size()) - 1, b);
    }
    return line_start_position(flow, v, block, 0, b);
  }
  if (index < 0) index = 0;
  const bool forward_in_text = backward == rtl;
  int32_t next = index;
  if (!(forward_in_text ? next_position(flow, next) : prev_position(flow, next))) return false;
  html::bookmark nb = bookmark_at(flow, next);
  if (!nb.node) return false;
  if (forward_in_text && !nb.after && next > 0) nb = bookmark_at(flow, next - 1, true);
  b = nb;
  return true;
}
}  // namespace

bool move_backward(const text_flow& flow, html::view* v, html::element* block, html::bookmark& b) {
  return step(flow, v, block, b, true);
}

bool move_forward(const text_flow& flow, html::view* v, html::element* block, html::bookmark& b) {
  return step(flow, v, block, b, false);
}

bool move(const text_flow& flow, html::view* v, html::element* block, html::bookmark& b, int command,
          html::text_buffer* text_out) {
  const int32_t length = text_length(flow);
  switch (command) {
    case move_prev_caret:
    case move_next_caret: {
      bool back = command == move_prev_caret;
      if (!step(flow, v, block, b, back) && block) b = back ? block->start_position() : block->end_position();
      return is_live_position(b);
    }
    case move_next_char: {
      bool rtl = false;
      int32_t i = text_index_of(flow, block, b, rtl, true);
      if (i >= 0 && i < last_caret_index(flow)) {
        int32_t n = i + 1;
        if (is_high_surrogate(flow.char_at(i)) && n < length && is_low_surrogate(flow.char_at(n))) ++n;
        n = std::min(n, length);
        if (text_out)
          for (int32_t k = i; k < n; ++k)
            if (char16_t c = flow.char_at(k)) text_out->push(c);
        b = b.after ? bookmark_at(flow, n) : bookmark_at(flow, n - 1, true);
        return true;
      }
      if (block) b = b.after ? block->end_position() : block->last_caret_position();
      return true;
    }
    case move_prev_char: {
      bool rtl = false;
      int32_t i = text_index_of(flow, block, b, rtl, true);
      // Any index past the start steps back, the end of the text included.
      if (i > 0 && i <= length) {
        int32_t n = i - 1;
        if (n > 0 && is_low_surrogate(flow.char_at(n)) && is_high_surrogate(flow.char_at(n - 1))) --n;
        // The side follows the span the position started in; after a right-to-left character the
        // caret that stands before the one passed is the one after the character before it.
        html::bookmark nb = rtl ? (n > 0 ? bookmark_at(flow, n - 1, true) : bookmark_at(flow, 0, false))
                                : bookmark_at(flow, n, false);
        if (nb.node && !(nb == b)) {
          b = nb;
          return true;
        }
      }
      if (block) b = block->start_position();
      return true;
    }
    case move_line_start:
    case move_line_end: {
      bool rtl = false;
      html::bookmark plain = b;
      plain.after = false;
      int32_t i = text_index_of(flow, block, plain, rtl, false);
      int32_t li = 0;
      if (i < 0 || !line_of(flow, i, li)) return false;
      bool to_start = (command == move_line_start) != block_rtl(v, block);
      html::bookmark nb;
      if (!(to_start ? line_start_position(flow, v, block, li, nb) : line_end_position(flow, v, block, li, nb)))
        return false;
      b = nb;
      return is_live_position(b);
    }
    case move_flow_start:
      b = bookmark_at(flow, 0);
      return is_live_position(b);
    case move_flow_end: {
      int32_t last = last_caret_index(flow);
      b = bookmark_at(flow, last, flow.char_at(last) != u'\n');
      return is_live_position(b);
    }
    default:
      return is_live_position(b);
  }
}

}  // namespace html::tflow
