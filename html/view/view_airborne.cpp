// Airborne elements: elements taken out of the flow and moved freely, drawn inside the view or in
// a popup window of their own. The view lists them in the order of their latest take-off, keeps
// each one's context (mode, requested position and size, which layout reads through the element)
// and moves their windows along. Sizes and points from scripts are kept within ±16,777,216 before
// any arithmetic on them.
#include <algorithm>
#include <memory>
#include <mutex>

#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/element_extents.h"
#include "html/view/popup.h"
#include "html/view/popup_place.h"
#include "html/view/popup_placement.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr int32_t coordinate_limit = 16777216;
constexpr int32_t not_looked_up = int32_t(0x80000000u);
constexpr gool::geom::rect_t<int> whole_area{0, 0, -1, -1};

int32_t saturated(int32_t v) { return std::clamp(v, -coordinate_limit, coordinate_limit); }

bool inside(const gool::geom::rect_t<int>& inner, const gool::geom::rect_t<int>& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool overlaps(const gool::geom::rect_t<int>& a, const gool::geom::rect_t<int>& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

gool::geom::rect_t<int> moved(gool::geom::rect_t<int> r, gool::geom::point_t<int> by) {
  return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

void ensure_styled(html::view* v, html::element* e) { e->style(v, nullptr, 1); }

}  // namespace

html::airborne_ctx* view::airborne_context(html::element* e) {
  if (!e) return nullptr;
  for (airborne_entry& a : airborne)
    if (a.element.ptr() == e) return a.ctx.ptr();
  return nullptr;
}

void view::drop_airborne() {
  tool::array<airborne_entry> list;
  list.swap(airborne);
  for (airborne_entry& a : list)
    if (a.element && a.element->rare().positioned_ctx == a.ctx.ptr()) a.element->rare_for_write().positioned_ctx = nullptr;
}

gool::geom::point_t<int> view::airborne_position(html::element* e, int32_t& cached_index) {
  if (cached_index == not_looked_up) {
    cached_index = -1;
    for (size_t i = 0; i < airborne.size(); ++i)
      if (airborne[i].element.ptr() == e) {
        cached_index = int32_t(i);
        break;
      }
  }
  if (cached_index < 0 || size_t(cached_index) >= airborne.size()) return {0, 0};
  const airborne_entry& a = airborne[size_t(cached_index)];
  if (!a.ctx || !a.element || a.element->rare().positioned_ctx != a.ctx.ptr()) return e ? e->position() : gool::geom::point_t<int>();
  gool::geom::point_t<int> at{a.ctx->x, a.ctx->y};
  if (a.ctx->mode == 2) {
    gool::geom::point_t<int> origin = screen_origin();
    at = {at.x - origin.x, at.y - origin.y};
  }
  return at;
}

gool::geom::point_t<int> view::positioned_position(html::element* e) {
  if (!e) return {};
  int32_t index = not_looked_up;
  if (airborne_context(e)) return airborne_position(e, index);
  return e->position();
}

bool view::needs_own_window(html::element* e) {
  if (!e) return false;
  gool::geom::rect_t<int> box = e->border_box(this, 4);
  html::element* holder = nullptr;
  for (html::element* up = e->parent(); up; up = up->parent())
    if (popup_window_of(up)) {
      holder = up;
      break;
    }
  if (!holder) holder = root_element.ptr();
  if (!holder) return false;
  if (!inside(box, holder->border_box(this, 4))) return true;
  std::lock_guard<std::recursive_mutex> lock(popup_lock);
  for (size_t i = child_popups.size(); i-- > 0;) {
    html::element* shown = child_popups[i]->root();
    if (!shown || shown == holder || shown == e) continue;
    if (overlaps(shown->border_box(this, 4), box)) return true;
  }
  return false;
}

void view::take_off(html::element* e, gool::geom::point_t<int>& pt, const gool::geom::point_t<int>* size, int mode,
                    int anchor_point) {
  if (!e) return;
  tool::handle<html::view> hold(this);
  tool::handle<html::element> element(e);
  ensure_styled(this, e);
  invalidate_rect(ink_box(this, e, 4));
  pt = {saturated(pt.x), saturated(pt.y)};

  if (anchor_point >= 1 && anchor_point <= 9) {
    e->ensure_measured(this);
    gool::geom::rect_t<int> cb = e->content_box(this, 0);
    gool::geom::point_t<int> content{std::max(0, cb.right - cb.left + 1), std::max(0, cb.bottom - cb.top + 1)};
    html::element::sides in = e->inner_insets();
    int32_t l = in.at[0], t = in.at[1], r = in.at[2], b = in.at[3];
    gool::geom::rect_t<int> box{pt.x - l, pt.y - t, pt.x + content.x - 1 + r, pt.y + content.y - 1 + b};
    box = place_at(box, anchor_point, pt);
    pt = {saturated(box.left + l), saturated(box.top + t)};
  }

  bool created = false;
  tool::handle<html::airborne_ctx> ctx(airborne_context(e));
  if (!ctx) {
    ctx = new html::airborne_ctx();
    created = true;
  }

  if (size) {
    int32_t w = saturated(size->x), h = saturated(size->y);
    if (w < 0) {
      pt.x += w + 1;
      w = -w;
    }
    if (h < 0) {
      pt.y += h + 1;
      h = -h;
    }
    ctx->width = w < 1 ? 300 : w;
    ctx->height = h < 1 ? 150 : h;
  }

  switch (mode) {
    case 1:
    case 2:
      ctx->mode = mode - 1;
      ctx->x = pt.x;
      ctx->y = pt.y;
      break;
    case 3:
    case 4: {
      gool::geom::point_t<int> origin = screen_origin();
      ctx->mode = 2;
      ctx->x = pt.x + origin.x;
      ctx->y = pt.y + origin.y;
      break;
    }
    default: break;
  }

  // To the end of the list, the context with it.
  for (size_t i = 0; i < airborne.size(); ++i)
    if (airborne[i].element.ptr() == e) {
      airborne.remove(i);
      break;
    }
  airborne.push(airborne_entry{element, ctx});
  e->rare_for_write().positioned_ctx = ctx.ptr();

  position_popup_element(e);
  invalidate_rect(ink_box(this, e, 4));

  if (mode == 1 && !needs_own_window(e)) {
    if (e->state & state_popup) {
      close_popup(e, false);
      e->reset_layout(this);
      ensure_styled(this, e);
      ctx->mode = 0;
    }
  } else if (!(e->state & state_popup)) {
    show_popup(e, e->parent(), 3, 0xF0007, pt, mode);
  } else {
    invalidate_rect(moved(ink_box(this, e, 0), pt));
    if (tool::handle<html::popup> p = popup_window_of(e)) {
      p->popup_kind = mode;
      if (p->placement) {
        p->placement->point = pt;
        p->placement->kind = mode;
      }
      p->reposition();
    }
  }

  if (created && e->parent()) request_update(e->parent(), 4);
  refresh_element(e, whole_area);
}

void view::land(html::element* e) {
  if (!e) return;
  tool::handle<html::view> hold(this);
  tool::handle<html::element> element(e);
  refresh_element(e, whole_area);
  invalidate_rect(ink_box(this, e, 4));
  if (e->state & state_popup) close_popup(e, false);
  for (size_t i = 0; i < airborne.size(); ++i)
    if (airborne[i].element.ptr() == e) {
      if (e->rare().positioned_ctx == airborne[i].ctx.ptr()) e->rare_for_write().positioned_ctx = nullptr;
      airborne.remove(i);
      break;
    }
  e->reset_layout(this);
  ensure_styled(this, e);
  request_update(e, 4);
}

}  // namespace html
