// Gradient brushes: stop colours resolved with the element, the linear and radial geometry of a
// style's gradient in device pixels of the filled box, and the keyword tests of the value readers.
#include "html/paint/gradient_brushes.h"

#include <algorithm>
#include <cmath>

#include "html/css/gradient.h"
#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/utf8.h"

namespace html {

namespace {

// Converts the lengths of one brush: x against the box width, y against its height.
struct box_lengths {
  html::view* view;
  html::element* element;
  int32_t w, h;

  float convert(const length_value& l, bool vertical) const {
    length_value own = l;
    length_value resolved;
    if (element && own.is_var()) {
      lengths::resolve_for_element(resolved, own, element);
    } else {
      resolved = own;
    }
    pixels p(view, element, resolved, w, h);
    return vertical ? p.height_pixels() : p.width_pixels();
  }
  float x(const length_value& l) const { return convert(l, false); }
  float y(const length_value& l) const { return convert(l, true); }
};

void copy_stops(gool::gradient_brush& b, const gradient& g, html::element* e) {
  for (const gradient::stop& s : g.stops) b.add_stop(s.color.to_pixel(e), s.position);
}

bool mirrored(html::view* v, html::element* e) {
  if (!e) return false;
  const html::style* s = e->used_style(v, nullptr, 1);
  return s && s->mapping_mode(mapping_background_image) == mapping_left_to_right;
}

bool both_set(const length_pair& p) { return p.x.is_set() && p.y.is_set(); }

// One axis of an end pair given as a vector: the start as a percentage slides the vector inside
// the box, any other start is a plain offset.
void vector_axis(const length_value& start, float start_px, int32_t origin, int32_t size, float d, float& a1,
                 float& a2) {
  if (start.unit_code() == length_value::percent) {
    int32_t p = std::max(start.number(), 0) / 1000;
    float a = float(origin) + float(size) * float(p) / 100.0f - std::fabs(d) * float(p) / 100.0f + 0.5f;
    if (d > 0) {
      a1 = a;
      a2 = a + d;
    } else {
      a2 = a;
      a1 = a - d;
    }
  } else {
    a1 = start_px + float(origin) - 0.5f;
    a2 = a1 + d;
  }
}

}  // namespace

void gradient_line_for_angle(float angle, gool::rect box, gool::pointf& start, gool::pointf& end) {
  float cx = float((box.left + box.right) / 2);
  float cy = float((box.top + box.bottom) / 2);
  float hx = float(box.right) - cx;
  float hy = float(box.bottom) - cy;
  float r = std::sqrt(hx * hx + hy * hy);
  float vx = std::cos(angle) * r;
  float vy = std::sin(angle) * r;
  if (angle < 0) hx = float(box.left) - cx;
  float denominator = vx * vx + vy * vy;
  if (!(denominator > 0)) {
    start = end = {cx, cy};
    return;
  }
  float t = (vx * hx + vy * hy) / denominator;
  vx *= t;
  vy *= t;
  if (t <= 0) {
    start = {cx + vx, cy + vy};
    end = {cx - vx, cy - vy};
  } else {
    start = {cx - vx, cy - vy};
    end = {cx + vx, cy + vy};
  }
}

gool::pointf gradient_line_from_point(float angle, gool::rectf box, gool::pointf start) {
  float a = std::fmod(angle, 6.2831855f);
  gool::pointf corner;
  if (a < 0 || a < 1.5707964f)
    corner = {box.right, box.bottom};
  else if (a < 3.1415927f)
    corner = {box.left, box.bottom};
  else if (a < 4.712389f)
    corner = {box.left, box.top};
  else
    corner = {box.right, box.top};
  float dx = corner.x - start.x, dy = corner.y - start.y;
  float r = std::sqrt(dx * dx + dy * dy);
  float vx = std::cos(a) * r, vy = std::sin(a) * r;
  float denominator = vx * vx + vy * vy;
  if (!(denominator > 0)) return start;
  float t = (dx * vx + dy * vy) / denominator;
  return {start.x + vx * t, start.y + vy * t};
}

tool::handle<gool::linear_brush> make_linear_brush(html::view* v, gool::rect box, html::element* e,
                                                   const linear_gradient& g) {
  tool::handle<gool::linear_brush> b = new gool::linear_brush();
  copy_stops(*b, g, e);
  box_lengths len{v, e, box.right - box.left + 1, box.bottom - box.top + 1};
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool end_given = both_set(g.end);
  bool start_given = both_set(g.start);
  if (end_given) {
    float dx = len.x(g.end.x), dy = len.y(g.end.y);
    vector_axis(g.start.x, g.start.x.unit_code() == length_value::percent ? 0 : len.x(g.start.x), box.left, len.w,
                dx, x1, x2);
    vector_axis(g.start.y, g.start.y.unit_code() == length_value::percent ? 0 : len.y(g.start.y), box.top, len.h,
                dy, y1, y2);
  } else if (start_given) {
    x1 = len.x(g.start.x) + float(box.left);
    y1 = len.y(g.start.y) + float(box.top);
    float cx = float(box.right + box.left) * 0.5f + 0.5f;
    float cy = float(box.bottom + box.top) * 0.5f + 0.5f;
    x2 = 2 * cx - x1;
    y2 = 2 * cy - y1;
  }
  if (g.angle != gradient::unset_position && std::isfinite(g.angle)) {
    if (!g.start.x.is_set() && !g.start.y.is_set()) {
      gool::pointf s, t;
      gradient_line_for_angle(g.angle, box, s, t);
      x1 = s.x, y1 = s.y, x2 = t.x, y2 = t.y;
    } else if (end_given) {
      float xa = std::min(x1, x2), xb = std::max(x1, x2);
      float ya = std::min(y1, y2), yb = std::max(y1, y2);
      float cx = (xa + xb) * 0.5f + 0.5f, cy = (ya + yb) * 0.5f + 0.5f;
      x2 = std::cos(g.angle) * (xb - xa + 1) * 0.5f + cx;
      y2 = std::sin(g.angle) * (yb - ya + 1) * 0.5f + cy;
      x1 = 2 * cx - x2;
      y1 = 2 * cy - y2;
    } else {
      gool::rectf fbox{float(box.left), float(box.top), float(box.right), float(box.bottom)};
      gool::pointf t = gradient_line_from_point(g.angle, fbox, {x1, y1});
      x2 = t.x, y2 = t.y;
    }
  }
  if (mirrored(v, e)) std::swap(x1, x2);
  b->start = {x1, y1};
  b->end = {x2, y2};
  return b;
}

tool::handle<gool::radial_brush> make_radial_brush(html::view* v, gool::rect box, html::element* e,
                                                   const radial_gradient& g) {
  tool::handle<gool::radial_brush> b = new gool::radial_brush();
  copy_stops(*b, g, e);
  box_lengths len{v, e, box.right - box.left + 1, box.bottom - box.top + 1};
  float left = float(box.left), top = float(box.top), right = float(box.right), bottom = float(box.bottom);
  float cx = len.x(g.center.x) + left - 0.5f;
  float cy = len.y(g.center.y) + top - 0.5f;
  float rx = 0, ry = 0;
  auto corner = [&](float x, float y) { return std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y)); };
  if (g.shape == radial_gradient::shape_ellipse) {
    if (g.size == radial_gradient::closest_side || g.size == radial_gradient::closest_corner) {
      rx = std::min(cx - left, right - cx);
      ry = std::min(cy - top, bottom - cy);
    } else if (g.size == radial_gradient::farthest_side || g.size == radial_gradient::farthest_corner) {
      rx = std::max(cx - left, right - cx);
      ry = std::max(cy - top, bottom - cy);
    }
    if (g.size == radial_gradient::closest_corner || g.size == radial_gradient::farthest_corner) {
      rx *= 1.4142135f;
      ry *= 1.4142135f;
    }
  } else if (g.shape == radial_gradient::shape_circle) {
    float sides[4] = {cx - left, right - cx, cy - top, bottom - cy};
    float corners[4] = {corner(left, top), corner(right, top), corner(left, bottom), corner(right, bottom)};
    float r = 0;
    switch (g.size) {
      case radial_gradient::closest_side: r = *std::min_element(sides, sides + 4); break;
      case radial_gradient::closest_corner: r = *std::min_element(corners, corners + 4); break;
      case radial_gradient::farthest_side: r = *std::max_element(sides, sides + 4); break;
      case radial_gradient::farthest_corner: r = *std::max_element(corners, corners + 4); break;
      default: break;
    }
    rx = ry = r;
  } else if (g.shape == radial_gradient::shape_explicit) {
    rx = len.x(g.radius.x) - 0.5f;
    ry = len.y(g.radius.y) - 0.5f;
  }
  // A centre outside the box (closest side) or a radius of 0px would give negative radii.
  b->radii = {std::max(rx, 0.0f), std::max(ry, 0.0f)};
  if (mirrored(v, e)) cx = right + 1 - (cx - left);
  b->center = {cx, cy};
  return b;
}

tool::handle<gool::gradient_brush> make_gradient_brush(html::view* v, gool::rect box, html::element* e,
                                                       const gradient* g) {
  if (!g) return nullptr;
  switch (g->kind()) {
    case gradient::linear_kind: return make_linear_brush(v, box, e, static_cast<const linear_gradient&>(*g));
    case gradient::radial_kind: return make_radial_brush(v, box, e, static_cast<const radial_gradient&>(*g));
    default: return nullptr;
  }
}

bool value_is_keyword(const tool::value& v, tool::wchars keyword) {
  if (!v.is_string()) return false;
  tool::wstring s = v.get_string();
  tool::wchars t = s;
  return t.length == keyword.length && std::equal(t.start, t.start + t.length, keyword.start);
}

int value_match_keywords(const tool::value& v, tool::chars k1, tool::chars k2, tool::chars k3, tool::chars k4) {
  if (!v.is_string()) return 0;
  tool::string text = tool::to_utf8(tool::wchars(v.get_string()));
  tool::chars t = text;
  const tool::chars keys[4] = {k1, k2, k3, k4};
  for (int i = 0; i < 4; ++i)
    if (keys[i].length == t.length && std::equal(t.start, t.start + t.length, keys[i].start)) return i + 1;
  return 0;
}

namespace value {
void make_special(uint64_t& out) { out = special_colour_word; }
}  // namespace value

}  // namespace html
