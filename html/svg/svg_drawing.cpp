// SVG drawing and hit testing: one element through its matrix with an opacity layer, fill,
// stroke and dashes; the walk over a container's content (switch, defs, HTML boxes such as text
// placed at their x and y); point mapping through the element's matrix; hit tests from the last
// painted element back.
#include <algorithm>
#include <cmath>

#include "gool/graphics.h"
#include "html/css/length_value.h"
#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/float_to_int.h"
#include "html/svg/svg_element.h"
#include "html/svg/svg_root.h"
#include "html/view/view.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using layout_px::saturate_to_int;

bool finite(const gool::affine& m) {
  return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m21) && std::isfinite(m.m22) &&
         std::isfinite(m.dx) && std::isfinite(m.dy);
}

// The farthest an HTML box inside SVG is placed from the origin (2^24, beyond any surface).
constexpr int32_t max_box_position = 1 << 24;

html::element* as_element(html::node* n) { return n && n->is_element() ? static_cast<html::element*>(n) : nullptr; }

int32_t attribute_pixels(html::view* v, html::element* e, int32_t id, bool vertical) {
  length_value l = e->attributes.get_length(id, length_value(), 0);
  if (l.unit() == length_value::unset) return 0;
  html::pixels px(v, e, l, 0, 0);
  return layout_px::round_to_int(vertical ? px.height_pixels() : px.width_pixels());
}

// The y offset that makes y name the element's baseline, or its top, middle or bottom edge.
int32_t vertical_offset(html::view* v, html::element* e, const html::style& s) {
  html::layout_data* d = e->ldata.ptr();
  if (!d) return 0;
  int32_t top_inset = d->margin[1] + d->outer_border[1] + d->inner_border[1] + d->outer_padding[1] + d->inner_padding[1];
  int32_t insets_y = top_inset + d->margin[3] + d->outer_border[3] + d->inner_border[3] + d->outer_padding[3] +
                     d->inner_padding[3];
  int64_t whole = int64_t(d->height) + insets_y;
  switch (is_set(s.vertical_align) ? s.vertical_align : 6) {
    case 0: case 4: case 5: case 6: {
      int32_t y = 0;
      if (e->first_baseline(v, y)) return layout_px::clamp_to_int(int64_t(y) + top_inset);
      return d->baseline != layout_data::not_set ? layout_px::clamp_to_int(int64_t(d->baseline) + top_inset) : 0;
    }
    case 1: case 7: return top_inset;
    case 2: return layout_px::clamp_to_int(whole / 2);
    case 3: case 8: return layout_px::clamp_to_int(whole);
    default: return 0;
  }
}

// An HTML element inside SVG (a text element, say) laid out in place and painted at its x and y.
void draw_html_box(html::view* v, html::element* e, gool::graphics* g) {
  int32_t x = attribute_pixels(v, e, attribute_names::a_x, false);
  int32_t y = attribute_pixels(v, e, attribute_names::a_y, true);
  if (!e->is_laid_out(v)) {
    e->relayout_in_place(v);
    e->set_width(v, e->used_width_in(v, 100));
    e->set_height(v, e->used_height_in(v, 100));
  }
  html::style* sp = e->style(v, nullptr, 1);
  if (!sp || !e->ldata) return;
  const html::style& s = *sp;
  int depth = g->save();
  int32_t w = e->ldata->width, h = e->ldata->height;
  if (e->tag_id() == tag::t_text) {
    tool::wstring anchor = e->attributes.get(attribute_names::a_text_anchor);
    int kind = anchor.view() == tool::wchars(u"middle") ? 1 : anchor.view() == tool::wchars(u"end") ? 2 : 0;
    bool rtl = s.direction == 1;
    if (kind == 1)
      x = layout_px::clamp_to_int(int64_t(x) - w / 2);
    else if ((kind == 2 && !rtl) || (kind == 0 && rtl))
      x = layout_px::clamp_to_int(int64_t(x) - w);
    y = layout_px::clamp_to_int(int64_t(y) - vertical_offset(v, e, s));
  }
  // Box arithmetic elsewhere adds sizes to positions: keep them far from the i32 ends.
  x = std::clamp(x, -max_box_position, max_box_position);
  y = std::clamp(y, -max_box_position, max_box_position);
  e->set_position({x, y});
  if (s.transform_list) {
    gool::affine m = svg_transform_matrix(v, e, s);
    if (finite(m)) g->transform_by(m);
  }
  bool layer = s.opacity_value() < 255;
  if (layer) g->push_layer(gool::rect(0, 0, w - 1, h - 1), uint8_t(s.opacity_value()), {});
  e->paint_content(v, g, {x, y}, true);
  if (layer) g->pop_layer();
  g->restore_to(depth);
}

}  // namespace

bool block_svg_element_class::draw(html::view* v, html::element* e, gool::graphics* g) {
  if (!g || !e->is_painted(v)) return false;
  update_geometry(v, e);
  svg_element_layout_data* d = data_of(e);
  html::style* s = e->style(v, nullptr, 1);
  if (!d || !s) return false;
  if (!finite(d->matrix)) return false;  // scale(1e39) and the like map nothing drawable
  int depth = g->save();
  if (!d->matrix.is_identity(1e-7f)) g->transform_by(d->matrix);
  uint32_t opacity = s->opacity_value();
  bool layer = opacity < 255;
  if (layer) {
    gool::rectf b = d->bounds;
    g->push_layer(gool::rect(saturate_to_int(b.left), saturate_to_int(b.top), saturate_to_int(b.right),
                             saturate_to_int(b.bottom)),
                  uint8_t(opacity), {});
  }
  if (d->path) {
    g->set_fill_brush(d->fill.ptr());
    g->set_stroke(d->stroke.ptr(), d->stroke_width, d->line_cap, d->line_join, d->miter_limit);
    if (!d->dashes.empty()) g->set_dash_pattern(tool::slice<float>(d->dashes.data(), d->dashes.size()), d->dash_offset);
    g->draw_path(d->path, true, true);
  }
  svg_draw_children(v, e, g);
  if (layer) g->pop_layer();
  g->restore_to(depth);
  return true;
}

void svg_draw_children(html::view* v, html::element* container, gool::graphics* g) {
  if (container->tag_id() == tag::t_switch) {
    for (int i = 0; i < container->child_count(); ++i)
      if (html::element* c = as_element(container->child(i)); c && c->tag_id() == tag::t_g) {
        if (block_svg_element_class::data_of(c)) block_svg_element_class::draw(v, c, g);
        return;
      }
    return;
  }
  // Document order without recursion: a stack of elements still to visit.
  tool::array<html::element*> stack;
  for (int i = container->child_count(); i-- > 0;)
    if (html::element* c = as_element(container->child(i))) stack.push(c);
  while (!stack.is_empty()) {
    html::element* e = stack.pop();
    if (e->tag_id() == tag::t_defs) continue;
    if (block_svg_element_class::data_of(e)) {
      block_svg_element_class::draw(v, e, g);
      continue;
    }
    if (e->is_displayed(v) && e->ldata && !e->ldata->is_shared_default()) {
      draw_html_box(v, e, g);
      continue;
    }
    for (int i = e->child_count(); i-- > 0;)
      if (html::element* c = as_element(e->child(i))) stack.push(c);
  }
}

// ---- Point mapping and hit testing.

bool block_svg_element_class::transform_point(html::element* self, html::view*, point& pt) const {
  svg_element_layout_data* d = data_of(self);
  if (!d) return true;
  gool::pointf p = d->matrix.apply(gool::pointf(float(pt.x), float(pt.y)));
  pt = {saturate_to_int(p.x), saturate_to_int(p.y)};
  return true;
}

bool block_svg_element_class::untransform_point(html::element* self, html::view*, point& pt) const {
  svg_element_layout_data* d = data_of(self);
  if (!d) return true;
  gool::affine inverse;
  // A singular matrix (scale(0)) maps no point back.
  if (!d->matrix.invert(inverse) || !finite(inverse)) return false;
  gool::pointf p = inverse.apply(gool::pointf(float(pt.x), float(pt.y)));
  pt = {saturate_to_int(p.x), saturate_to_int(p.y)};
  return true;
}

html::element* block_svg_element_class::element_at(html::element* self, html::view* v, point pt, bool flag) const {
  return hit_test(v, self, pt, uint32_t(flag));
}

html::element* block_svg_element_class::hit_test(html::view* v, html::element* e, point pt, uint32_t flags) {
  if (!e->is_painted_chain(v, nullptr)) return nullptr;
  svg_element_layout_data* d = data_of(e);
  if (!d) return nullptr;
  if (!e->untransform_point(v, pt)) return nullptr;
  html::style* s = e->style(v, nullptr, 1);
  int32_t c = s ? std::max(is_set(s->overflow_x) ? s->overflow_x : 0, is_set(s->overflow_y) ? s->overflow_y : 0) : 0;
  gool::pointf p(float(pt.x), float(pt.y));
  bool tested = false;
  if (d->path && c >= 1) {
    if (!d->path->contains(p)) return nullptr;
    tested = true;
  }
  if (html::element* hit = content_at(v, e, pt, (flags & 0xFF) | 0x80000000u)) return hit;
  if (!d->path) return nullptr;
  if (tested) return e;
  return d->path->contains(p) ? e : nullptr;
}

html::element* block_svg_element_class::content_at(html::view* v, html::element* container, point pt, uint32_t flags) {
  // The mirror of painting order: the last child first, each element before its children, which
  // are also taken from the last.
  tool::array<html::element*> stack;
  for (int i = 0; i < container->child_count(); ++i)
    if (html::element* c = as_element(container->child(i))) stack.push(c);
  while (!stack.is_empty()) {
    html::element* e = stack.pop();
    if (data_of(e)) {
      if (html::element* hit = hit_test(v, e, pt, flags)) return hit;
      continue;
    }
    if (is_in_svg_layout(e) && e->ldata && !e->ldata->is_shared_default()) {
      point at = e->position();
      point local{layout_px::clamp_to_int(int64_t(pt.x) - at.x), layout_px::clamp_to_int(int64_t(pt.y) - at.y)};
      // The top bit of the flags makes the test strict: only points on the box answer.
      if (html::element* hit = e->element_at(v, local, flags != 0)) return hit;
      continue;
    }
    for (int i = 0; i < e->child_count(); ++i)
      if (html::element* c = as_element(e->child(i))) stack.push(c);
  }
  return nullptr;
}

}  // namespace html
