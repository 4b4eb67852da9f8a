// Scroll geometry, items and the step operations of an element for its default handlers.
#include "html/view/element_scrolling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "html/css/length_value.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/layout_pixels.h"
#include "html/paint/scroll_animator.h"
#include "html/view/view.h"

namespace html::element_scrolling {

namespace {

using point = gool::geom::point_t<int>;

int32_t clamp_i32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int32_t known(int32_t a, int32_t b) {
  constexpr int32_t unset = layout_data::not_set;
  if (a == unset) return b == unset ? 0 : b;
  return b == unset ? a : std::max(a, b);
}

// The laid-out element children with their extents along the axis, in content coordinates.
struct item {
  int32_t first, last;
};
std::vector<item> items_of(html::element* e, html::view* v, bool vertical) {
  std::vector<item> out;
  if (!e || e->ldata->is_shared_default()) return out;
  for (int i = 0; i < e->child_count(); ++i) {
    html::node* n = e->child(i);
    if (!n || !n->is_element()) continue;
    auto* c = static_cast<html::element*>(n);
    if (c->ldata->is_shared_default() || !c->is_displayed(v)) continue;
    gool::geom::rect_t<int> box = c->border_box(v, 1);
    item it = vertical ? item{box.top, box.bottom} : item{box.left, box.right};
    if (it.last < it.first) continue;
    // Overlapping or out-of-order children are not items along this axis.
    if (!out.empty() && it.first <= out.back().last) return {};
    out.push_back(it);
  }
  return out;
}

int32_t viewport_on(html::element* e, html::view* v, bool vertical) {
  geometry g;
  if (!geometry_of(e, v, g)) return 0;
  return vertical ? g.viewport.y : g.viewport.x;
}

bool wants_items(const tool::value& setting) {
  if (!setting.is_string()) return false;
  tool::wchars t = setting.get_chars();
  auto is = [&](const char* w) {
    size_t n = std::strlen(w);
    if (t.length != n) return false;
    for (size_t i = 0; i < n; ++i)
      if (t.start[i] != char16_t(w[i])) return false;
    return true;
  };
  return is("items") || is("item");
}

// A length setting in pixels, relative lengths against the viewport; false when it is none.
bool length_setting(html::element* e, html::view* v, const tool::value& setting, int32_t viewport, bool vertical,
                    int32_t& px) {
  if (setting.type() != tool::value::t_length) return false;
  int32_t thousandths = setting.get_length_thousandths();
  uint32_t unit = setting.units();
  if (unit == length_value::percent) {
    px = clamp_i32(std::llround(double(viewport) * thousandths / 100000.0));
    return true;
  }
  length_value l(thousandths, unit);
  px = vertical ? layout_px::height(v, e, l, viewport, viewport) : layout_px::width(v, e, l, viewport, viewport);
  return px != layout_px::not_set && px != layout_px::inherit;
}

// One of the eight operations: `forward` toward the content end, `page` a whole viewport.
int32_t step(html::element* e, html::view* v, const tool::value& setting, bool vertical, bool forward, bool page) {
  int32_t current = vertical ? scroll_y(e) : scroll_x(e);
  int32_t vp = viewport_on(e, v, vertical);
  int64_t move = page ? vp : vp / 10;
  int32_t fallback = clamp_i32(forward ? int64_t(current) + move : int64_t(current) - move);
  if (wants_items(setting)) {
    std::vector<item> its = items_of(e, v, vertical);
    if (!its.empty()) {
      int n = int(its.size());
      auto height = [&](int i) { return int64_t(its[size_t(i)].last) - its[size_t(i)].first + 1; };
      int64_t start = page ? (forward ? int64_t(current) + vp - 1 : int64_t(current) - vp + 1) : current;
      int idx = item_at(e, v, vertical, clamp_i32(start));
      if (forward) {
        // The step operations look at the next item, the page operations at the item itself; at the
        // last item both answer the pixel after it.
        for (int round = 0; round < 2 && idx >= 0 && idx < n; ++round, ++idx) {
          if (idx == n - 1) {
            if (height(n - 1) < vp) return clamp_i32(int64_t(its[size_t(n - 1)].last) + 1);
            continue;
          }
          int candidate = page ? idx : idx + 1;
          if (its[size_t(candidate)].first > current && height(candidate) < vp) return its[size_t(candidate)].first;
        }
      } else {
        for (int candidate = idx; candidate >= 0 && candidate > idx - 2; --candidate)
          if (its[size_t(candidate)].first < current && height(candidate) < vp) return its[size_t(candidate)].first;
      }
    }
    return fallback;
  }
  int32_t px = 0;
  if (length_setting(e, v, setting, vp, vertical, px))
    return clamp_i32(forward ? int64_t(current) + px : int64_t(current) - px);
  return fallback;
}

}  // namespace

bool geometry_of(html::element* e, html::view* v, geometry& out) {
  if (!e || e->ldata->is_shared_default()) return false;
  const html::layout_data& d = *e->ldata;
  out.scroll = e->scroll_position();
  int32_t w = known(d.extent_width, d.min_content_width), h = known(d.extent_height, d.min_content_height);
  gool::geom::rect_t<int> client = e->client_rect(v);
  out.viewport = {std::max(0, client.width()), std::max(0, client.height())};
  out.content = {0, 0, w - 1, h - 1};
  // The end shows the content's last pixel; with a bar that is its last position, max - page.
  auto last = [&](const html::scrollbar* bar, bool managed, int32_t extent, int32_t viewport) {
    if (bar && !managed) return std::max(bar->min, clamp_i32(bar->last_pos()));
    return clamp_i32(std::max<int64_t>(0, int64_t(extent) - viewport));
  };
  out.last = {last(own_bar(d.hbar), (e->flags & flag_hscroll_managed) != 0, w, out.viewport.x),
              last(own_bar(d.vbar), (e->flags & flag_vscroll_managed) != 0, h, out.viewport.y)};
  return true;
}

bool can_scroll_x(html::element* e, html::view* v) {
  geometry g;
  return geometry_of(e, v, g) && int64_t(g.content.right) + 1 > g.viewport.x;
}

bool can_scroll_y(html::element* e, html::view* v) {
  geometry g;
  return geometry_of(e, v, g) && int64_t(g.content.bottom) + 1 > g.viewport.y;
}

int overflow_x(html::element* e, html::view* v) {
  html::style* s = e->used_style(v, nullptr, 1);
  return s && s->overflow_x != int_unset ? enum_value(s->overflow_x) : 0;
}

int overflow_y(html::element* e, html::view* v) {
  html::style* s = e->used_style(v, nullptr, 1);
  return s && s->overflow_y != int_unset ? enum_value(s->overflow_y) : 0;
}

point wheel_step(html::element*, html::view* v) {
  point ppi = v ? v->pixels_per_inch() : point{96, 96};
  auto axis = [](int dpi) { return dpi > 0 ? clamp_i32(int64_t(384) * dpi / 96) : 384; };
  return {axis(ppi.x), axis(ppi.y)};
}

bool chain_scroll(html::element*, html::view*, int) { return false; }

int item_count(html::element* e, html::view* v, bool vertical) { return int(items_of(e, v, vertical).size()); }

bool item_extent(html::element* e, html::view* v, bool vertical, int index, int32_t& first, int32_t& last) {
  std::vector<item> its = items_of(e, v, vertical);
  if (index < 0 || size_t(index) >= its.size()) return false;
  first = its[size_t(index)].first;
  last = its[size_t(index)].last;
  return true;
}

int item_at(html::element* e, html::view* v, bool vertical, int32_t position) {
  std::vector<item> its = items_of(e, v, vertical);
  if (its.empty()) return -1;
  int found = 0;
  for (size_t i = 0; i < its.size(); ++i)
    if (its[i].first <= position) found = int(i);
  return found;
}

int32_t scroll_x(html::element* e) {
  html::animation* a = e->rare().animations.ptr();
  if (a && std::strcmp(a->name(), "scroll") == 0) return static_cast<html::scroll_animator*>(a)->target.x;
  return e->scroll_position().x;
}

int32_t scroll_y(html::element* e) {
  html::animation* a = e->rare().animations.ptr();
  if (a && std::strcmp(a->name(), "scroll") == 0) return static_cast<html::scroll_animator*>(a)->target.y;
  return e->scroll_position().y;
}

int32_t step_down(html::element* e, html::view* v, const tool::value& s) { return step(e, v, s, true, true, false); }
int32_t step_up(html::element* e, html::view* v, const tool::value& s) { return step(e, v, s, true, false, false); }
int32_t page_down(html::element* e, html::view* v, const tool::value& s) { return step(e, v, s, true, true, true); }
int32_t page_up(html::element* e, html::view* v, const tool::value& s) { return step(e, v, s, true, false, true); }
int32_t step_right(html::element* e, html::view* v, const tool::value& s) { return step(e, v, s, false, true, false); }
int32_t step_left(html::element* e, html::view* v, const tool::value& s) { return step(e, v, s, false, false, false); }
int32_t page_right(html::element* e, html::view* v, const tool::value& s) { return step(e, v, s, false, true, true); }
int32_t page_left(html::element* e, html::view* v, const tool::value& s) { return step(e, v, s, false, false, true); }

}  // namespace html::element_scrolling
