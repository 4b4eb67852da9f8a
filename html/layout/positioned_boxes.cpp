// Placement of positioned children inside their container's padding box, and the layout-parent
// origin walk the static position uses.
#include "html/layout/positioned_boxes.h"

#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/layout_pixels.h"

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

bool given(const length_value& l) { return l.is_set() && !layout_px::is_keyword(l, length_value::kw_auto); }

}  // namespace

point offset_to_ancestor(html::view* v, html::element* ancestor, html::element* e) {
  html::element* p = e->layout_parent(v);
  if (!p) return {0, 0};
  int64_t x = 0, y = 0;
  for (; p && p != ancestor; p = p->layout_parent(v)) {
    point at = p->position();
    x += at.x, y += at.y;
    if (html::layout_data* d = own_data(p)) x -= d->content_offset_x, y -= d->content_offset_y;
  }
  return {clamp32(x), clamp32(y)};
}

html::element* block_level_container(html::view* v, html::element* e) {
  for (html::element* at = e; at; at = at->owner_or_parent())
    if (at->is_block_level(v)) return at;
  return nullptr;
}

point place_positioned_child(html::view* v, html::element* container, html::element* child) {
  const html::style& s = used(child, v);
  point static_at = offset_to_ancestor(v, container, child);
  point own = child->position();
  static_at = {clamp32(int64_t(static_at.x) + own.x), clamp32(int64_t(static_at.y) + own.y)};
  rect area = container->client_rect(v);
  if (html::layout_data* d = own_data(container))
    area = {clamp32(int64_t(area.left) - d->outer_padding[0]), clamp32(int64_t(area.top) - d->outer_padding[1]),
            clamp32(int64_t(area.right) + d->outer_padding[2]), clamp32(int64_t(area.bottom) + d->outer_padding[3])};
  int32_t aw = area.width(), ah = area.height();
  auto px_x = [&](const length_value& l) { return layout_px::zero_if_unset(layout_px::width(v, child, l, aw, ah)); };
  auto px_y = [&](const length_value& l) { return layout_px::zero_if_unset(layout_px::height(v, child, l, aw, ah)); };
  if (enum_value(s.position) == position_relative) {
    int64_t x = static_at.x, y = static_at.y;
    if (given(s.left)) x += px_x(s.left);
    else if (given(s.right)) x -= px_x(s.right);
    if (given(s.top)) y += px_y(s.top);
    else if (given(s.bottom)) y -= px_y(s.bottom);
    return {clamp32(x), clamp32(y)};
  }
  return static_at;
}

}  // namespace html
