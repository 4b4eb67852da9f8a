// html::text_block painting: the lines without clipping (between the positioned children's two
// layers) or inside the element's clip box, a selection over the runs, and the entry of the text
// painter.
#include <algorithm>

#include "gool/clip_guard.h"
#include "gool/graphics.h"
#include "html/css/color_value.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/layout/deferred_outlines.h"
#include "html/layout/element_extents.h"
#include "html/layout/positioned_list.h"
#include "html/layout/text_block.h"
#include "html/layout/text_positions.h"
#include "html/layout/view_selection.h"
#include "html/paint/text_painter.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;

int32_t sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

point less(point a, gool::geom::point_t<int> b) { return {sat(int64_t(a.x) - b.x), sat(int64_t(a.y) - b.y)}; }

bool clips(const html::style& s) {
  auto clipping = [](int32_t o) { return is_set(o) && enum_value(o) != overflow_visible && enum_value(o) != overflow_none; };
  return clipping(s.overflow_x) || clipping(s.overflow_y);
}

}  // namespace

void text_block::draw_text(html::view* v, gool::graphics* g, html::element* e, layout_data& flow, point origin,
                           const text_selection_colors* colors) {
  if (!g) return;
  tool::handle<layout_data> keep(&flow);
  tool::handle<html::element> hold(e);
  text_painter(v, e, flow, g, origin, colors).paint();
}

void text_block::draw_selection(html::view* v, gool::graphics* g, html::element* e, point origin,
                                const text_selection& selection) {
  layout_data* d = text_flow(v, e);
  if (!d || !g) return;
  tool::handle<layout_data> keep(d);
  point text_origin = less(origin, d->line_origin);
  text_selection_colors colors;
  int32_t start = 0, end = 0;
  bool selected = tflow::selected_glyphs(*d, e, selection.caret, selection.anchor, start, end);
  const html::bookmark& element_position = selection.element_position;
  bool element_selected = tflow::is_live_position(element_position) && element_position.node->document();
  const html::bookmark& shown = selection.shown_caret.node ? selection.shown_caret : selection.caret;
  bool caret_here = selection.caret_painter && shown.node && shown.node->is_inside_owned(e, false);
  if (!selected && !element_selected && !caret_here) {
    draw_text(v, g, e, *d, text_origin, nullptr);
    return;
  }
  // The input-method composition, when both of its ends are set and the first lies in a document.
  const html::bookmark& cs = selection.composition_start;
  const html::bookmark& ce = selection.composition_end;
  if (tflow::is_live_position(cs) && cs.node->document() && ce.node && ce.pos != html::bookmark::unset)
    tflow::selected_glyphs(*d, e, cs, ce, colors.composition_start, colors.composition_end);
  colors.background = selection.background;
  colors.overlay = selection.overlay;
  colors.text = selection.text;
  colors.selected_start = start;
  colors.selected_end = end;
  draw_text(v, g, e, *d, text_origin, &colors);
  if (!selection.caret_painter) return;
  // The caret: the element selection's position when it lies here, else the shown caret's.
  caret_metrics c;
  for (const html::bookmark* b : {&element_position, &shown}) {
    if (!b->node || !b->node->is_inside_owned(e, false)) continue;
    if (!caret_position_at(v, e, *b, c)) continue;
    c.x += float(text_origin.x);
    c.x_far += float(text_origin.x);
    c.top = sat(int64_t(c.top) + text_origin.y);
    c.bottom = sat(int64_t(c.bottom) + text_origin.y);
    c.line_top = sat(int64_t(c.line_top) + text_origin.y);
    c.line_bottom = sat(int64_t(c.line_bottom) + text_origin.y);
    c.box_left = sat(int64_t(c.box_left) + text_origin.x);
    c.box_right = sat(int64_t(c.box_right) + text_origin.x);
    c.box_top = sat(int64_t(c.box_top) + text_origin.y);
    c.box_bottom = sat(int64_t(c.box_bottom) + text_origin.y);
    selection.caret_painter(c);
    return;
  }
}

void text_block::draw_inline_text(html::view* v, gool::graphics* g, html::element* e, point origin) {
  layout_data* d = text_flow(v, e);
  if (!d || !g) return;
  tool::handle<layout_data> keep(d);
  draw_text(v, g, e, *d, less(origin, d->line_origin), nullptr);
}

void text_block::draw_lines(html::view* v, gool::graphics* g, html::element* e, point o,
                            const text_selection* selection) {
  layout_data* d = text_flow(v, e);
  if (!d || !g) return;
  tool::handle<layout_data> keep(d);
  tool::handle<html::element> hold(e);
  const html::style& s = *e->style(v, nullptr, 1);
  gool::geom::rect_t<int> client = e->client_rect(v);
  auto paint_runs = [&](point c, bool collect) {
    if (d->runs.is_empty()) return;
    if (collect && v && v->collect_first_visible && !v->first_visible) {
      gool::geom::rect_t<int> band = g->clip_box();
      if (o.y >= band.top && o.y <= band.bottom) v->first_visible = e;
    }
    if (selection && selection->kind <= 2)
      draw_selection(v, g, e, c, *selection);
    else
      draw_text(v, g, e, *d, less(c, d->line_origin), nullptr);
  };
  if (!clips(s)) {
    point c{sat(int64_t(o.x) + client.left), sat(int64_t(o.y) + client.top)};
    positioned_list::paint(v, g, c, e, false);
    paint_runs(c, true);
    positioned_list::paint(v, g, c, e, true);
    return;
  }
  // The clipping block: its clip box, ClearType only over an opaque background.
  gool::geom::rect_t<int> box = box_by_keyword(v, e);
  if (box.empty()) return;
  gool::geom::rect_t<int> clip{sat(int64_t(box.left) + o.x), sat(int64_t(box.top) + o.y),
                               sat(int64_t(box.right) + o.x), sat(int64_t(box.bottom) + o.y)};
  bool opaque = s.background_color.is_set() && gool::pixel_alpha(s.background_color.to_pixel(e)) == 255;
  gool::clip_guard guard(*g, clip, true, opaque ? 0 : 1);
  point scroll = e->scroll_position();
  point c{sat(int64_t(o.x) - scroll.x + client.left), sat(int64_t(o.y) - scroll.y + client.top)};
  positioned_list::paint(v, g, c, e, false);
  paint_runs(c, false);
  if (deferred_outlines(*g, &guard) != 0) e->paint_outlines(v, g, c, true, false, false);
  positioned_list::paint(v, g, c, e, true);
}

bool text_block::view_selection_of(html::view* v, html::element* e, gool::graphics* g, text_selection& out) {
  html::view_selection* vs = v ? v->current_selection.ptr() : nullptr;
  if (!vs) return false;
  auto inside = [e](const html::bookmark& b) { return b.node && b.node->is_inside_owned(e, true); };
  // A drop point shows in a block whose editor has no caret of its own.
  const html::bookmark& shown = vs->shown_caret();
  if (!vs->is_valid() && !inside(shown)) return false;
  tool::handle<html::view_selection> hold(vs);
  const int kind = vs->kind(v);
  if (kind > 2) return false;
  const html::bookmark& caret = vs->range.caret;
  const html::bookmark& anchor = vs->range.anchor;
  bool covers = inside(caret) || inside(anchor) || inside(vs->element_position) || inside(shown);
  if (!covers && caret.node && anchor.node) {
    // Both ends outside: the selection covers the block when it runs from before it to after it.
    const bool swap = tflow::compare_positions(caret, anchor) > 0;
    const html::bookmark& first = swap ? anchor : caret;
    const html::bookmark& last = swap ? caret : anchor;
    covers = tflow::compare_positions(first, e->start_position()) <= 0 &&
             tflow::compare_positions(e->end_position(), last) <= 0;
  }
  if (!covers) return false;
  out.caret = caret;
  out.anchor = anchor;
  out.shown_caret = shown;
  out.element_position = vs->element_position;
  out.composition_start = vs->composition.caret;
  out.composition_end = vs->composition.anchor;
  out.kind = kind;
  out.background = vs->background_color(v);
  out.overlay = vs->overlay_color(v);
  out.text = vs->text_color(v);
  out.caret_painter = [v, g, hold](const caret_metrics& c) { hold->draw_caret(v, g, c); };
  return true;
}

void text_block::paint_content(html::element* self, html::view* v, gool::graphics* g, point origin, bool) const {
  text_selection selection;
  draw_lines(v, g, self, origin, view_selection_of(v, self, g, selection) ? &selection : nullptr);
}

}  // namespace html
