// Ink box, hit box, clip box and the content image hit test of an element.
#include "html/layout/element_extents.h"

#include <algorithm>
#include <cmath>

#include "gool/affine.h"
#include "gool/image.h"
#include "html/css/pixels.h"
#include "html/css/shadow_def.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/tags.h"
#include "html/layout/layout_pixels.h"
#include "html/view/view.h"
#include "gool/rect_ops.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }

html::layout_data* own_data(html::element* e) {
  html::layout_data* d = e ? e->ldata.ptr() : nullptr;
  return d && !d->is_shared_default() ? d : nullptr;
}

int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

rect grow(rect r, int64_t l, int64_t t, int64_t rt, int64_t b) {
  return {clamp32(r.left - l), clamp32(r.top - t), clamp32(r.right + rt), clamp32(r.bottom + b)};
}
rect grow(rect r, int64_t by) { return grow(r, by, by, by, by); }
rect shift(rect r, int64_t dx, int64_t dy) {
  return {clamp32(r.left + dx), clamp32(r.top + dy), clamp32(r.right + dx), clamp32(r.bottom + dy)};
}
// The union of two rectangles; an empty one adds nothing.
int32_t px_w(html::view* v, html::element* e, const length_value& l) {
  return layout_px::zero_if_unset(layout_px::width(v, e, l));
}
int32_t px_h(html::view* v, html::element* e, const length_value& l) {
  return layout_px::zero_if_unset(layout_px::height(v, e, l));
}

bool has_outline(const html::style& s) { return is_set(s.outline_style) && s.outline_style != 0; }

// The border box grown by the outline: `extra` is 30 for the ink box, 1 for the hit box.
rect outline_box(html::view* v, html::element* e, const html::style& s, rect border, int64_t extra) {
  int64_t offset = px_w(v, e, s.outline_offset), width = px_w(v, e, s.outline_width);
  rect r = grow(border, 2 * offset + extra);
  r = grow(r, width + 1);
  return r;
}

point content_origin_in(html::element* e, rect border) {
  html::layout_data* d = own_data(e);
  if (!d) return {border.left, border.top};
  return {clamp32(int64_t(border.left) + d->outer_border[0] + d->outer_padding[0]),
          clamp32(int64_t(border.top) + d->outer_border[1] + d->outer_padding[1])};
}

// The padding box (or, with `content`, the content box) inside a border box.
rect inner_box(html::element* e, rect border, bool content) {
  html::layout_data* d = own_data(e);
  if (!d) return border;
  rect r = grow(border, -int64_t(d->outer_border[0]), -int64_t(d->outer_border[1]), -int64_t(d->outer_border[2]),
                -int64_t(d->outer_border[3]));
  if (content) r = grow(r, -int64_t(d->outer_padding[0]), -int64_t(d->outer_padding[1]), -int64_t(d->outer_padding[2]),
                        -int64_t(d->outer_padding[3]));
  return r;
}

rect margin_box_of(html::element* e, rect border) {
  html::layout_data* d = own_data(e);
  if (!d) return border;
  return grow(border, d->margin[0], d->margin[1], d->margin[2], d->margin[3]);
}

// The box grown for the outline's ink: 2 × offset + 30, the width + 1, then the shifts.
rect with_outline(html::view* v, html::element* e, const html::style& s, rect r) {
  if (!has_outline(s)) return r;
  rect o = outline_box(v, e, s, r, 30);
  int32_t sx = px_w(v, e, s.outline_shift_x), sy = px_h(v, e, s.outline_shift_y);
  return grow(o, std::abs(int64_t(sx)), std::abs(int64_t(sy)), std::abs(int64_t(sx)), std::abs(int64_t(sy)));
}

// Adds each box shadow whose blur plus spread is positive: the border box with blur and offsets
// on both sides.
rect with_shadows(html::view* v, html::element* e, const html::style& s, rect r, rect border) {
  for (const html::shadow_def* sh = s.box_shadow.ptr(); sh; sh = sh->next.ptr()) {
    int64_t blur = std::max(0, px_w(v, e, sh->blur)), spread = px_w(v, e, sh->spread);
    if (blur + spread <= 0) continue;
    int64_t x = px_w(v, e, sh->x), y = px_h(v, e, sh->y);
    r = gool::geom::united(r, grow(border, blur + x, blur + y, blur + x, blur + y));
  }
  return r;
}

bool has_transforms(html::element* e, html::view* v) {
  const html::transforms* t = used(e, v).transform_list.ptr();
  return t && !t->items.is_empty();
}

}  // namespace

rect hit_box(html::view* v, html::element* e, int kind) {
  const html::style& s = used(e, v);
  rect border = e->border_box(v, kind);
  rect r = border;
  bool margins = false;
  for (const length_value& l : s.hit_margin) margins = margins || l.is_set();
  if (margins) {
    r = grow(border, px_w(v, e, s.hit_margin[0]), px_h(v, e, s.hit_margin[1]), px_w(v, e, s.hit_margin[2]),
             px_h(v, e, s.hit_margin[3]));
  } else if (has_outline(s)) {
    r = outline_box(v, e, s, border, 1);
    r = shift(r, px_w(v, e, s.outline_shift_x), px_h(v, e, s.outline_shift_y));
    r = gool::geom::united(r, border);
  }
  // The ::marker and ::shade parts, placed at the content box origin.
  point origin = content_origin_in(e, border);
  for (html::element* part : {e->marker_element(), e->shade_element()})
    if (part && own_data(part)) r = gool::geom::united(r, shift(hit_box(v, part, 1), origin.x, origin.y));
  return r;
}

rect hit_insets(html::view* v, html::element* e) {
  rect border = e->border_box(v, 0), hit = hit_box(v, e, 0);
  auto side16 = [](int64_t sum) { return int32_t(int16_t(uint16_t(uint64_t(sum) & 0xFFFF))); };
  return {side16(int64_t(border.left) - hit.left), side16(int64_t(border.top) - hit.top),
          side16(int64_t(hit.right) - border.right), side16(int64_t(hit.bottom) - border.bottom)};
}

rect ink_box(html::view* v, html::element* e, int kind) {
  const html::style& s = used(e, v);
  rect border = e->border_box(v, kind);
  rect start = border;
  if (html::layout_data* d = own_data(e)) {
    // Only negative margins widen the box.
    start = grow(border, std::max(0, -d->margin[0]), std::max(0, -d->margin[1]), std::max(0, -d->margin[2]),
                 std::max(0, -d->margin[3]));
  }
  rect r = with_shadows(v, e, s, with_outline(v, e, s, start), border);
  html::layout_data* d = own_data(e);
  if (d && (enum_value(s.background.clip) == 2 || enum_value(s.foreground.clip) == 2)) r = gool::geom::united(r, margin_box_of(e, border));
  if (d && enum_value(s.display) == display_list_item && e->layout_parent(v)) {
    // Room for an outside marker on the start side.
    html::element* p = e->layout_parent(v);
    html::layout_data* pd = own_data(p);
    int side = enum_value(s.direction) == 1 ? 2 : 0;
    int32_t candidates[4] = {d->margin[side], pd ? pd->margin[side] : 0, pd ? pd->outer_padding[side] : 0,
                             d->outer_padding[side]};
    int32_t room = 0;
    for (int32_t c : candidates)
      if (c != 0) {
        room = c;
        break;
      }
    room = std::max(room, 10);
    r = side == 0 ? grow(r, room, 0, 0, 0) : grow(r, 0, 0, room, 0);
  }
  point origin = content_origin_in(e, border);
  for (html::element* part : {e->marker_element(), e->shade_element()})
    if (part && own_data(part)) r = gool::geom::united(r, shift(part->border_box(v, 1), origin.x, origin.y));
  r = gool::geom::united(r, start);
  if (has_transforms(e, v) && !r.empty()) {
    gool::affine m;
    if (e->transform_matrix(v, m)) {
      double xs[2] = {double(r.left), double(r.right)}, ys[2] = {double(r.top), double(r.bottom)};
      double lo_x = HUGE_VAL, lo_y = HUGE_VAL, hi_x = -HUGE_VAL, hi_y = -HUGE_VAL;
      for (double x : xs)
        for (double y : ys) {
          double tx = x * m.m11 + y * m.m21 + m.dx, ty = x * m.m12 + y * m.m22 + m.dy;
          lo_x = std::min(lo_x, tx), hi_x = std::max(hi_x, tx), lo_y = std::min(lo_y, ty), hi_y = std::max(hi_y, ty);
        }
      if (std::isfinite(lo_x) && std::isfinite(lo_y) && std::isfinite(hi_x) && std::isfinite(hi_y)) {
        auto sat = [](double d) { return clamp32(int64_t(std::clamp(d, -2147483648.0, 2147483647.0))); };
        // Whole pixels outward, forgiving the float noise of exact rotations.
        r = grow(rect{sat(std::floor(lo_x + 1e-4)), sat(std::floor(lo_y + 1e-4)), sat(std::ceil(hi_x - 1e-4)),
                      sat(std::ceil(hi_y - 1e-4))},
                 2);
      }
    }
  }
  return r;
}

rect box_by_keyword(html::view* v, html::element* e) {
  const html::style& s = used(e, v);
  rect r;
  switch (enum_value(s.clip_box)) {
    case 1: r = inner_box(e, e->border_box(v, 0), true); break;
    case 2: r = inner_box(e, e->border_box(v, 0), false); break;
    case 3: r = e->border_box(v, 0); break;
    case 4: r = margin_box_of(e, e->border_box(v, 0)); break;
    case 5: r = hit_box(v, e, 0); break;
    default: r = e->client_rect(v); break;
  }
  if (v && v->root_element.ptr() == e) return r;
  rect border = e->border_box(v, 0);
  int32_t vw = v ? v->client_size.x : 0, vh = v ? v->client_size.y : 0;
  if (enum_value(s.overflow_x) <= 0) r.left = clamp32(int64_t(border.left) - vw), r.right = clamp32(int64_t(border.right) + vw);
  if (enum_value(s.overflow_y) <= 0)
    r.top = clamp32(int64_t(border.top) - 10 * int64_t(vh)), r.bottom = clamp32(int64_t(border.bottom) + 10 * int64_t(vh));
  return r;
}

rect shadow_box(html::view* v, html::element* e, int kind) {
  const html::style& s = used(e, v);
  rect border = e->border_box(v, kind);
  return gool::geom::united(with_shadows(v, e, s, with_outline(v, e, s, border), border), border);
}

rect shadow_outsets(html::view* v, html::element* e) {
  rect border = e->border_box(v, 0);
  rect content = inner_box(e, border, true), shadow = shadow_box(v, e, 0);
  return {clamp32(int64_t(content.left) - shadow.left), clamp32(int64_t(content.top) - shadow.top),
          clamp32(int64_t(shadow.right) - content.right), clamp32(int64_t(shadow.bottom) - content.bottom)};
}

rect image_area_box(html::view* v, html::element* e, bool foreground) {
  const html::style& s = used(e, v);
  rect border = e->border_box(v, 0);
  switch (enum_value(foreground ? s.foreground.clip : s.background.clip)) {
    case 1: return inner_box(e, border, false);
    case 2: return margin_box_of(e, border);
    case 3: {
      rect client = e->client_rect(v);
      point origin = content_origin_in(e, border);
      return shift(rect{0, 0, client.right - client.left, client.bottom - client.top}, origin.x, origin.y);
    }
    case 4: return foreground ? hit_box(v, e, 0) : border;
    default: return border;
  }
}

rect video_box(html::view* v, html::element* e) {
  html::layout_data* d = own_data(e);
  if (!d) return rect{0, 0, -1, -1};
  point origin = content_origin_in(e, e->border_box(v, 0));
  return shift(d->content_image, origin.x, origin.y);
}

bool background_see_through(html::view* v, html::element* e) {
  for (html::element* at = e; at; at = at->parent()) {
    uint64_t w = used(at, v).background_color.word();
    bool clear = w == gool::color_word::none || (gool::color_word::tag(w) == 0 && ((w >> 24) & 0xFF) == 0xFF);
    if (!clear) return false;
  }
  return true;
}

gool::geom::point_t<float> pixel_ratio(html::view* v) {
  if (!v) return {1.0f, 1.0f};
  gool::geom::point_t<int> ppi = v->pixels_per_inch();
  return {float(ppi.x) / 96.0f, float(ppi.y) / 96.0f};
}

namespace {

// A size from the layer's length against the area, or not set for none, auto and "*".
int32_t layer_length(html::view* v, html::element* e, const length_value& l, int32_t base, bool horizontal) {
  if (!l.is_set() || l.is_auto() || layout_px::is_flex(l)) return layout_px::not_set;
  return horizontal ? layout_px::width(v, e, l, base, 0) : layout_px::height(v, e, l, 0, base);
}

int32_t round_half(double d) { return clamp32(int64_t(std::clamp(d + 0.5, -2147483648.0, 2147483647.0))); }

}  // namespace

rect marker_box(html::view* v, html::element* e, const html::image_layer& layer) {
  gool::image* img = e->foreground_image(v);
  if (!img) return rect{0, 0, -1, -1};
  // The area: the padding box, or the view's client area for a fixed layer and the root boxes.
  rect area = inner_box(e, e->border_box(v, 0), false);
  int tag = e->tag_id();
  if (enum_value(layer.attachment) == 1 || tag == html::tag::t_html || tag == html::tag::t_body)
    area = v ? rect{0, 0, v->client_size.x - 1, v->client_size.y - 1} : rect{0, 0, -1, -1};
  int64_t aw = std::max<int64_t>(0, int64_t(area.right) - area.left + 1);
  int64_t ah = std::max<int64_t>(0, int64_t(area.bottom) - area.top + 1);

  gool::geom::point_t<int> natural = img->size();
  double t = natural.y == 0 ? 1.0 : double(natural.x) / natural.y;
  int32_t w = natural.x, h = natural.y;
  const length_value& lw = layer.size[0];
  const length_value& lh = layer.size[1];
  if (layout_px::is_keyword(lw, length_value::kw_cover) || layout_px::is_keyword(lw, length_value::kw_contain)) {
    bool wider = ah == 0 || t > double(aw) / double(ah);
    // Cover fills the area (the image may stick out); contain fits inside it.
    bool fit_height = layout_px::is_keyword(lw, length_value::kw_cover) ? wider : !wider;
    if (fit_height)
      h = clamp32(ah), w = round_half(double(h) * t);
    else
      w = clamp32(aw), h = round_half(t == 0 ? 0.0 : double(w) / t);
  } else {
    gool::geom::point_t<int> ppi = v ? v->pixels_per_inch() : gool::geom::point_t<int>{96, 96};
    int32_t gw = layout_px::is_keyword(lw, length_value::kw_ui_scale) ? clamp32(int64_t(natural.x) * ppi.x / 96)
                                                                        : layer_length(v, e, lw, clamp32(aw), true);
    int32_t gh = layout_px::is_keyword(lh, length_value::kw_ui_scale) ? clamp32(int64_t(natural.y) * ppi.y / 96)
                                                                        : layer_length(v, e, lh, clamp32(ah), false);
    bool has_w = gw != layout_px::not_set, has_h = gh != layout_px::not_set;
    if (has_w) w = gw;
    if (has_h) h = gh;
    if (has_w && !has_h) h = round_half(t == 0 ? 0.0 : double(w) / t);
    if (has_h && !has_w) w = round_half(double(h) * t);
  }
  w = std::max(w, 0), h = std::max(h, 0);

  // Offsets: left wins over right and top over bottom; percentages are of the area.
  auto offset = [&](const length_value& l, int32_t base, bool horizontal) {
    return layer_length(v, e, l, base, horizontal);
  };
  int64_t x = area.left, y = area.top;
  if (int32_t left = offset(layer.position[0], clamp32(aw), true); left != layout_px::not_set)
    x = int64_t(area.left) + left;
  else if (int32_t right = offset(layer.position[2], clamp32(aw), true); right != layout_px::not_set)
    x = int64_t(area.right) - right - w + 1;
  if (int32_t top = offset(layer.position[1], clamp32(ah), false); top != layout_px::not_set)
    y = int64_t(area.top) + top;
  else if (int32_t bottom = offset(layer.position[3], clamp32(ah), false); bottom != layout_px::not_set)
    y = int64_t(area.bottom) - bottom - h + 1;
  rect r{clamp32(x), clamp32(y), clamp32(x + w - 1), clamp32(y + h - 1)};

  // Repeated axes cover the area; the others are clipped to it. Unset draws once.
  int32_t mode = is_set(layer.repeat) ? (layer.repeat & 0xF) : 1;
  bool across = mode == 0 || mode == 2 || mode >= 4, down = mode == 0 || mode == 3 || mode >= 4;
  if (across) r.left = area.left, r.right = area.right;
  if (down) r.top = area.top, r.bottom = area.bottom;
  return r & area;
}

bool hit_content_image(html::view* v, html::element* e, point pt) {
  html::layout_data* d = own_data(e);
  if (!d || d->content_image.empty()) return false;
  rect img = d->content_image;
  length_value em = length_value::make(1.2, length_value::em);
  int32_t side = px_w(v, e, em);
  int64_t cx = (int64_t(img.left) + img.right) / 2, cy = (int64_t(img.top) + img.bottom) / 2;
  rect square{clamp32(cx - side / 2), clamp32(cy - side / 2), clamp32(cx - side / 2 + side - 1),
              clamp32(cy - side / 2 + side - 1)};
  return gool::geom::united(img, square).contains(pt);
}

}  // namespace html
