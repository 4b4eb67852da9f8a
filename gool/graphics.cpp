// The drawing surface's own behaviour: clip records, ClearType, brush and stroke application,
// text layouts, the connector, arc, star and rounded-rectangle shapes, and length conversion.
#include "gool/graphics.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "gool/brush.h"
#include "gool/path.h"
#include "gool/text_layout.h"

namespace gool {

namespace {
std::atomic<int32_t> surface_serials{0};
}  // namespace

graphics::graphics(bool transparent_surface)
    : transparent(transparent_surface), serial_number(++surface_serials) {}

graphics::~graphics() {
  release_owned();
  drop_proxy();
}

const void* graphics::tag() {
  static const char t = 0;
  return &t;
}

void graphics::before_delete() {
  while (layer_depth() != 0) pop_layer();
  release_owned();
}

bool graphics::push_clip_rect(rect r, clip_record& record) {
  record.saved_box = clip;
  record.previous = clip_top;
  clip = clip & r;
  clip_top = &record;
  return true;
}

bool graphics::push_clip_box(rect r, clip_record& record) {
  record.saved_box = clip;
  record.previous = clip_top;
  clip = r;
  clip_top = &record;
  return true;
}

namespace {

// Truncation towards zero, kept inside the int range (NaN gives 0).
int truncate_to_int(float v) {
  if (!(v == v)) return 0;
  if (v >= float(INT_MAX)) return INT_MAX;
  if (v <= float(INT_MIN)) return INT_MIN;
  return int(v);
}

}  // namespace

bool graphics::push_clip_path(path* p, clip_record& record) {
  rect box = clip;
  if (p) {
    rectf b = p->bounds();
    box = rect(truncate_to_int(b.left), truncate_to_int(b.top), truncate_to_int(b.right),
               truncate_to_int(b.bottom));
  }
  return push_clip_rect(box, record);
}

void graphics::pop_clip() {
  if (!clip_top) return;
  clip = clip_top->saved_box;
  clip_top = clip_top->previous;
}

void graphics::set_fill_brush(const brush* b) {
  if (b)
    b->apply_fill(*this);
  else
    set_fill_color(0);
}

void graphics::set_stroke(const brush* b, float width, int cap, int join, float miter_limit) {
  if (!b) {
    set_stroke_color(0);
    return;
  }
  b->apply_stroke(*this);
  set_stroke_width(width);
  set_line_cap(cap);
  set_line_join(join, miter_limit);
  set_dash_style(0);
}

void graphics::draw_text_layout_at(text_layout& layout, point at, argb color) {
  draw_text_layout(layout, pointf(float(at.x), float(at.y)), color);
}

void graphics::draw_text_layout(text_layout& layout, pointf at, argb color) {
  if (!layout.has_view()) return;
  layout.ensure_layout();
  if (color != 0) layout.set_text_color(argb_from_bytes(color));
  layout.draw_content(*this, point(truncate_to_int(at.x), truncate_to_int(at.y)));
}

float graphics::world_to_screen_length(float v) const {
  pointf a = world_to_screen({0, 0}), b = world_to_screen({v, v});
  return std::hypot(b.x - a.x, b.y - a.y) * 0.7071068f;
}

float graphics::screen_to_world_length(float v) const {
  pointf a = screen_to_world({0, 0}), b = screen_to_world({v, v});
  return std::hypot(b.x - a.x, b.y - a.y) * 0.7071068f;
}

void graphics::draw_connector(pointf start, pointf end, const connector_cap& start_cap,
                              const connector_cap& end_cap) {
  if ((start_cap.kind == connector_cap::none && end_cap.kind == connector_cap::none) ||
      start == end) {
    draw_line(start, end);
    return;
  }
  const float len = std::hypot(end.x - start.x, end.y - start.y);
  const pointf d((end.x - start.x) / len, (end.y - start.y) / len);
  const pointf perp(-d.y, d.x);
  pointf line_start = start, line_end = end;

  auto arrow = [&](pointf tip, pointf base, float width) {
    const pointf tri[] = {base + perp * width, tip, base - perp * width};
    polygon(tool::slice<pointf>(tri, 3), true, false);
  };
  if (end_cap.kind == connector_cap::arrow) {
    line_end = end - d * end_cap.length;
    arrow(end, line_end, end_cap.width);
  } else if (end_cap.kind == connector_cap::circle) {
    ellipse(end, {end_cap.width, end_cap.length}, true, true);
    line_end = end - d * (end_cap.length * 0.5f);
  }
  if (start_cap.kind == connector_cap::arrow) {
    line_start = start + d * start_cap.length;
    arrow(start, line_start, start_cap.width);
  } else if (start_cap.kind == connector_cap::circle) {
    ellipse(start, {start_cap.width, start_cap.length}, true, true);
    line_start = start + d * (start_cap.length * 0.5f);
  }
  draw_line(line_start, line_end);
}

void graphics::arc(pointf center, pointf radii, float start, float sweep, bool stroke,
                   bool fill) {
  tool::handle<path> p = create_path();
  if (!p) return;
  arc_to_path(*p, center, radii, start, sweep);
  draw_path(p, stroke, fill);
}

void graphics::star(pointf center, pointf radii_b, pointf radii_a, float start, int rays,
                    bool stroke, bool fill) {
  std::vector<pointf> points;
  if (rays > 0) {
    const float step = std::numbers::pi_v<float> / float(rays);
    points.reserve(size_t(rays) * 2);
    float theta = start;
    for (int i = 0; i < rays; ++i) {
      points.emplace_back(center.x + std::cos(theta) * radii_a.x,
                          center.y + std::sin(theta) * radii_a.y);
      theta += step;
      points.emplace_back(center.x + std::cos(theta) * radii_b.x,
                          center.y + std::sin(theta) * radii_b.y);
      theta += step;
    }
  }
  polygon(tool::slice<pointf>(points.data(), points.size()), stroke, fill);
}

void graphics::rounded_rectangle(pointf origin, pointf size, pointf tl, pointf tr, pointf br,
                                 pointf bl, bool stroke, bool fill) {
  // Radii that overlap shrink together, as CSS border radii do.
  float f = 1;
  auto fit = [&f](float side, float sum) {
    if (sum != 0) f = std::min(f, side / sum);
  };
  fit(size.x, tl.x + tr.x);
  fit(size.x, br.x + bl.x);
  fit(size.y, tl.y + bl.y);
  fit(size.y, tr.y + br.y);
  if (f < 1) {
    tl = tl * f;
    tr = tr * f;
    br = br * f;
    bl = bl * f;
  }
  tool::handle<path> p = create_path();
  if (!p) return;
  p->add_rounded_rect(origin, size, tl, tr, br, bl);
  draw_path(p, stroke, fill);
}

void graphics::release_owned() { release_records(); }

}  // namespace gool
