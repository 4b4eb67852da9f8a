// The element's caret engine: one caret move of a kind (caret stops, caret places, lines, words,
// text-block units, the element's first and last places) that keeps the position inside the
// element; and the character classes the word moves compare.
#include "html/dom/char_class_at.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "tool/mul_div.h"
#include "tool/unicode.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

bool inside(const bookmark& b, const html::element* e) { return b.is_within_node(e); }

// Taking a candidate: its node, index and after flag become the position's.
void take(bookmark& p, const bookmark& c) { p = c; }

// Steps a copy of p by `unit` until an accepted place; false when a step fails, leaves e, comes
// back to p, does not move or goes round a loop of places that never reaches p (a saved place
// met again: the saved one moves on at 1, 2, 4, ... steps, so a loop is found within a few rounds).
template <typename Accept>
bool step_until(html::element* e, html::view* v, bookmark& p, int unit, Accept accept) {
  bookmark c = p;
  bookmark saved = p;
  size_t steps = 0, next_save = 1;
  while (c.is_live() && inside(c, e)) {
    bookmark d = c;
    if (!c.move(v, unit)) return false;
    if (!c.is_live() || !inside(c, e) || c.same_as(p)) return false;
    if (accept(c) && !c.is_same_place(p)) {
      take(p, c);
      return true;
    }
    if (c.same_as(d) || c.same_as(saved)) return false;
    if (++steps == next_save) {
      saved = c;
      next_save *= 2;
    }
  }
  return false;
}

// Lines up (kind 4) and down (kind 5): the point, in view coordinates, carries the column; it is
// converted into e's coordinates and walked one unit at a time to the first caret stop above
// (below) the caret's top.
bool move_line(html::element* e, html::view* v, bookmark& p, bool up, point& pt) {
  if (!p.is_live()) return false;
  point origin = e->view_position(v);
  point scroll = e->scroll_position();
  // The two kinds differ in the sign of the scroll offset.
  int64_t x = int64_t(pt.x) - origin.x + (up ? scroll.x : -int64_t(scroll.x));
  int64_t y = int64_t(pt.y) - origin.y + (up ? scroll.y : -int64_t(scroll.y));
  pt = {tool::saturate_i32(x), tool::saturate_i32(y)};
  const rect r0 = p.caret_rect(v);
  if (r0.empty()) return false;
  const bookmark here = p.normalized();
  auto accepted = [&](const bookmark& c) {
    if (!c.is_live() || !inside(c, e) || c.normalized().same_as(here)) return false;
    if (!c.node->is_caret_stop_backward(v, c)) return false;
    const rect r = c.caret_rect(v);
    if (r.empty()) return false;
    return up ? r.top < r0.top : r.top > r0.top;
  };
  // Up walks to the top of the scrolled content, down to the end of its extent.
  int64_t top = -int64_t(scroll.y), end = top;
  if (!up && e->ldata) {
    const html::layout_data& d = *e->ldata;
    end += d.extent_height != html::layout_data::not_set ? d.extent_height : d.height;
  }
  for (int64_t at = pt.y; up ? at >= top : at < end; at += up ? -1 : 1) {
    bookmark c = e->position_at_point(v, {pt.x, int32_t(at)});
    if (accepted(c)) {
      pt.y = int32_t(at);
      take(p, c);
      return true;
    }
  }
  return false;
}

// To the start (kind 6, unit 0 steps) or the end (kind 7, unit 1 steps) of the word at p inside
// its text block.
bool move_word(html::element* e, html::view* v, bookmark& p, bool to_start) {
  if (!p.is_live() || !inside(p, e)) return false;
  html::element* tb = p.node->text_block_container();
  const int unit = to_start ? 0 : 1;
  if (!tb || !p.move(v, unit)) return false;
  for (;;) {
    bookmark c = p;
    if (!c.move(v, unit) || !c.is_live() || !inside(c, e)) break;
    // Every step goes the walk's way in document order: a step that stays or turns back (as
    // around some clusters) ends the word instead of circling for good.
    if (to_start ? !(c < p) : !(p < c)) break;
    if (c.node->text_block_container() != tb) break;
    if (c.at_inline_box_start(v)) {
      if (!to_start || c.node->is_inside(e, false)) take(p, c);
      break;
    }
    int a = char_class_at(v, c), b = char_class_at(v, p);
    if (a != b) break;
    if (a == 2) {
      if (!to_start) take(p, c);
      break;
    }
    take(p, c);
  }
  if (to_start) p.after = false;
  return p.is_live() && inside(p, e);
}

// The element's first (kind 10) or last (kind 11) caret place, falling back to its first (last)
// caret position.
bool move_to_edge(html::element* e, html::view* v, bookmark& p, bool first) {
  bookmark c = first ? e->first_caret_position() : e->last_caret_position();
  const bookmark f = c;
  while (c.is_live() && (c.node.ptr() == e || c.node->is_inside(e, false))) {
    if (c.node->is_caret_stop_forward(v, c) && inside(c, e)) {
      take(p, c);
      return true;
    }
    bookmark d = c;
    // A step that fails, stays or turns back ends the walk.
    if (!c.move(v, first ? 2 : 3) || (first ? !(d < c) : !(c < d))) break;
  }
  if (!f.is_live()) return false;
  take(p, f);
  return true;
}

}  // namespace

int char_class_at(html::view* v, const html::bookmark& p) {
  if (!p.is_live() || !p.node->is_caret_stop_forward(v, p)) return -1;
  char16_t ch = p.node->char_at(p);
  if (tool::char_class_test(ch, tool::uc_word)) return 1;
  if (tool::char_class_test(ch, tool::uc_space_or_cn)) return 0;
  return 2;
}

bool element_class::move_caret(html::element* self, html::view* v, html::bookmark& p, int kind, point& pt) const {
  switch (kind) {
    case 4:
    case 5:
      return move_line(self, v, p, kind == 4, pt);
    case 6:
    case 7:
      return move_word(self, v, p, kind == 6);
    case 8:
    case 9: {
      bookmark c = p;
      if (!c.is_live() || !inside(c, self) || !c.move(v, kind)) return false;
      if (!c.is_live() || !inside(c, self)) return false;
      take(p, c);
      return true;
    }
    case 10:
    case 11:
      return move_to_edge(self, v, p, kind == 10);
    case 14:
    case 15:
      return step_until(self, v, p, kind == 14 ? 2 : 3,
                        [v](const bookmark& c) { return c.node->is_caret_stop_forward(v, c); });
    case 16:
    case 17:
      return step_until(self, v, p, kind == 16 ? 2 : 3, [v](const bookmark& c) {
        return c.node->is_caret_stop_backward(v, c) || c.at_block_start(v) || c.at_block_end(v);
      });
    default:
      return step_until(self, v, p, kind,
                        [v](const bookmark& c) { return c.node->is_caret_stop_backward(v, c); });
  }
}

}  // namespace html
