// Scrolling an element into view: deferred while the update queue holds work, then through the
// element's nearest scroll container, and outward container by container (a loop: a document may
// nest scroll containers as deep as it likes) until an absolutely positioned one, a popup or the
// top is reached.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/layout/scrollbar.h"
#include "html/view/view.h"

namespace html {

namespace {

using rect = gool::geom::rect_t<int>;
using point = gool::geom::point_t<int>;

// Overflow "scroll", "auto", "hidden-scroll" and "scroll-indicator" scroll the axis.
bool scrolls(int32_t overflow) { return enum_value(overflow) > overflow_hidden; }

struct axis_range {
  int64_t lo = 0, hi = 0;
};

// The positions an axis can take: the bar's range, else the laid-out content less the viewport.
axis_range range_of(const html::scrollbar* bar, bool managed, int32_t extent, int32_t min_content, int32_t viewport) {
  if (bar && !managed) {
    return {bar->min, std::max<int64_t>(bar->min, bar->last_pos())};
  }
  int64_t content = std::max<int64_t>(extent == layout_data::not_set ? 0 : extent,
                                      min_content == layout_data::not_set ? 0 : min_content);
  return {0, std::max<int64_t>(0, content - viewport)};
}

// False when the container has no layout of its own to tell its scroll range from.
bool scroll_range(html::element* c, axis_range& x, axis_range& y) {
  const html::layout_data* d = c->ldata.ptr();
  if (!d || d->is_shared_default()) return false;
  x = range_of(own_bar(d->hbar), (c->flags & flag_hscroll_managed) != 0, d->extent_width, d->min_content_width,
               d->client_width);
  y = range_of(own_bar(d->vbar), (c->flags & flag_vscroll_managed) != 0, d->extent_height, d->min_content_height,
               d->client_height);
  return true;
}

int32_t clamp_to(int64_t v, axis_range r) { return int32_t(std::clamp<int64_t>(v, r.lo, std::max(r.lo, r.hi))); }

bool overlap(int32_t a0, int32_t a1, int32_t b0, int32_t b1) { return a0 <= b1 && b0 <= a1; }

// The position that shows the target along one axis of the viewport [v0, v1].
int64_t follow(int64_t pos, int32_t v0, int32_t v1, int32_t r0, int32_t r1, bool align_start, bool end_first) {
  if (align_start) return r0 != v0 ? pos + (int64_t(r0) - v0) : pos;
  if (end_first) {
    if (v1 < r1) return pos + (int64_t(r1) - v1);
    if (r0 < v0) return pos + (int64_t(r0) - v0);
    return pos;
  }
  if (r0 < v0) return pos + (int64_t(r0) - v0);
  if (v1 < r1) return pos + (int64_t(r1) - v1);
  return pos;
}

int64_t extent(int32_t lo, int32_t hi) { return int64_t(hi) - lo; }

// The nearest ancestor that scrolls on an axis (containers that only clip are passed by), stopping
// at a popup element or the top.
html::element* scrollable_ancestor(html::view* v, html::element* e) {
  html::element* at = e->scroll_container(v, false);
  while (at && at != e && at->parent() && !(at->state & state_popup)) {
    const html::style* s = at->used_style(v, nullptr, 1);
    if (s && (scrolls(s->overflow_x) || scrolls(s->overflow_y))) break;
    html::element* next = at->scroll_container(v, false);
    if (next == at) break;
    e = at;
    at = next;
  }
  return at;
}

// Whether an element or one of its owners is a popup element, so it shows in a popup window. The
// chains walked without a popup are remembered: the containers of one call share their ancestors,
// and a deep nest would otherwise walk it once per level.
struct popup_chains {
  std::unordered_set<const html::element*> clear;
  bool in_popup(html::element* e) {
    std::vector<const html::element*> walked;
    for (; e && !clear.count(e); e = e->owner_or_parent()) {
      if (e->state & state_popup) return true;
      walked.push_back(e);
    }
    clear.insert(walked.begin(), walked.end());
    return false;
  }
};

rect intersect(const rect& a, const rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

rect shift(const rect& r, int64_t dx, int64_t dy) {
  auto s = [](int32_t v, int64_t d) { return int32_t(std::clamp<int64_t>(v + d, INT32_MIN, INT32_MAX)); };
  return {s(r.left, dx), s(r.top, dy), s(r.right, dx), s(r.bottom, dy)};
}

}  // namespace

bool view::scroll_to_view(html::element* e, bool alignment, int how) {
  if (!updates.is_empty()) {
    updates.defer_scroll_into_view(e, alignment ? 1 : 0, how);
    request_idle();
    return true;
  }
  return scroll_to_view_now(e, alignment, how);
}

bool view::scroll_to_view_now(html::element* e, bool alignment, int how) {
  if (!e || e->rare().positioned_ctx || (e->state & state_popup)) return true;
  tool::handle<html::element> hold(e);
  html::element* container = scrollable_ancestor(this, e);
  if (!container) container = e->document();
  if (!container || container == e || !container->is_displayed(this)) return false;
  tool::handle<html::element> hold_container(container);
  return container->scroll_child_into_view(this, e, alignment, how);
}

// A container brings a descendant into view by its border box; a layout with its own idea of the
// target's rectangle overrides this.
bool element_class::scroll_child_into_view(html::element* self, html::view* v, html::element* child, bool align_top,
                                           int how) const {
  if (!v || !child) return false;
  return v->ensure_visible(self, child->border_box(v, 4), align_top, how);
}

bool view::ensure_visible(html::element* container, rect target, bool align_top, int mode) {
  tool::handle<html::view> hold_view(this);
  tool::handle<html::element> c(container);
  popup_chains chains;
  while (c) {
    const html::style* s = c->used_style(this, nullptr, 1);
    bool sx = s && scrolls(s->overflow_x), sy = s && scrolls(s->overflow_y);
    point old_pos = c->scroll_position(), pos = old_pos;
    axis_range rx, ry;
    // The viewport, for a container laid out on its own (one that is not has nothing to show).
    bool have_viewport = c->ldata && !c->ldata->is_shared_default();
    rect v = have_viewport ? c->content_box(this, 4) : rect{0, 0, -1, -1};
    if ((sx || sy) && scroll_range(c, rx, ry)) {
      int64_t x = pos.x, y = pos.y;
      if (sy) {
        bool top = align_top;
        bool leave = false;
        if (extent(v.top, v.bottom) < extent(target.top, target.bottom)) {
          if (overlap(v.top, v.bottom, target.top, target.bottom))
            leave = true;
          else
            top = true;
        }
        if (!leave) y = follow(y, v.top, v.bottom, target.top, target.bottom, top, false);
      }
      if (sx) {
        bool narrower = extent(v.left, v.right) < extent(target.left, target.right);
        if (!(narrower && overlap(v.left, v.right, target.left, target.right))) {
          bool rtl = enum_value(s->direction) == 1;
          x = follow(x, v.left, v.right, target.left, target.right, false, rtl);
        }
      }
      pos = {clamp_to(x, rx), clamp_to(y, ry)};
    }
    if (pos != old_pos) scroll_to(pos, c, mode, false, 0);
    if ((s && enum_value(s->position) == position_absolute) || chains.in_popup(c)) return true;
    html::element* outer = scrollable_ancestor(this, c);
    if (!outer || outer == c) return false;  // the top: nothing encloses it
    // What stays visible of the target after this container's scroll.
    target = shift(target, int64_t(old_pos.x) - pos.x, int64_t(old_pos.y) - pos.y);
    if (have_viewport) target = intersect(target, v);
    align_top = false;
    c = outer;
  }
  return false;
}

}  // namespace html
