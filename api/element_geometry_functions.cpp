// Element geometry through the table: the selected box in the selected coordinate base, scrolling
// and repainting, capture, the element's window and popups. Work that reads or changes layout runs
// on the UI thread of the element's view; the popup slots take the view's lock instead.
#include "api/element_geometry_functions.h"

#include <algorithm>
#include <mutex>

#include "api/dom_calls.h"
#include "html/dom/layout_data.h"
#include "html/view/element_scrolling.h"

namespace api {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

int32_t sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
rect shifted(const rect& r, point by) {
  return {sat(int64_t(r.left) + by.x), sat(int64_t(r.top) + by.y), sat(int64_t(r.right) + by.x),
          sat(int64_t(r.bottom) + by.y)};
}
point minus(point a, point b) { return {sat(int64_t(a.x) - b.x), sat(int64_t(a.y) - b.y)}; }

// An inclusive rectangle as a RECT: right and bottom one past the last pixel.
RECT to_rect(const rect& r) { return RECT{r.left, r.top, sat(int64_t(r.right) + 1), sat(int64_t(r.bottom) + 1)}; }

// Lays the document out when the element has no layout yet, then measures the element.
void make_current(html::element* e, html::view* v) {
  if (!e->is_laid_out(v)) v->update_layout_now(false);
  if (!e->is_laid_out(v)) e->ensure_measured(v);
}

// The box of the kind (bits 4-7) in the element's own coordinates.
rect box_of_kind(html::element* e, html::view* v, uint32_t kind) {
  switch (kind) {
    case 0x10:
      return e->padding_box(v, 0);
    case 0x20:
      return e->border_box(v, 0);
    case 0x30:
      return e->margin_box(v, 0);
    case 0x50:
      return e->ldata ? e->ldata->content_image : rect{0, 0, -1, -1};  // none painted yet
    case 0x60:
      return e->client_rect(v);
    default:
      return e->content_box(v, 0);
  }
}

// Where the element's own origin lies in the coordinate base (bits 0-3).
point origin_in_base(html::element* e, html::view* v, uint32_t base) {
  switch (base) {
    case 0: {
      point at;
      return e->window_position(v, at) ? at : e->document_position(v);
    }
    case 1: {
      // The view of the element's own document: the enclosing frame's position taken off.
      point at = e->view_position(v);
      html::document* d = e->document();
      html::element* frame = d ? d->parent() : nullptr;
      return frame ? minus(at, frame->view_position(v)) : at;
    }
    case 3: {
      // Its place in the parent it is laid out in: the two content origins' distance.
      html::element* p = e->layout_parent(v);
      if (!p) p = e->parent();
      return p ? minus(e->document_position(v), p->document_position(v)) : point{0, 0};
    }
    case 4:
      return e->view_position(v);
    default:
      return {0, 0};
  }
}

// The popup slots: under the view's lock on the caller's thread.
template <typename F>
int32_t popup_call(html::element* popup, F&& work) {
  held<html::element> hold(popup);
  if (!popup->document()) return 3;
  tool::handle<html::view> v(shown_view(popup));
  if (!v) return 1;
  std::lock_guard<std::recursive_mutex> lock(v->view_lock);
  work(v.ptr());
  return 0;
}

}  // namespace

int32_t get_element_location(HELEMENT he, RECT* location, uint32_t areas) {
  if (!location) return 4;
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    make_current(e, v);
    rect r = shifted(box_of_kind(e, v, areas & 0xF0), origin_in_base(e, v, areas & 0x0F));
    *location = to_rect(r);
    return 0;
  });
}

int32_t scroll_to_view(HELEMENT he, uint32_t flags) {
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    v->update_layout_now(false);
    v->scroll_to_view(e, (flags & 0x01) != 0, (flags & 0x10) ? 3 : 2);
    return 0;
  });
}

int32_t update_element(HELEMENT he, uint32_t render_now) {
  return element_call(he, 1, [&](html::element* e, html::view* v) {
    v->request_update(e, html::update_resolve_style);
    v->flush_updates_now();
    e->ensure_style(v, e->document(), false, false);
    e->ensure_measured(v);
    v->refresh_area(e, rect{0, 0, -1, -1});
    if (render_now) v->update_element_window(e);
    return 0;
  });
}

int32_t refresh_element_area(HELEMENT he, const RECT* rc) {
  if (!he) return 2;
  if (!rc) return 4;
  RECT area = *rc;
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    rect r{area.left, area.top, sat(int64_t(area.right) - 1), sat(int64_t(area.bottom) - 1)};
    if (r.right < r.left || r.bottom < r.top) r = {0, 0, -1, -1};  // empty: the whole element
    v->refresh_area(e, r);
    return 0;
  });
}

int32_t set_capture(HELEMENT he) {
  return element_call(he, 1, [&](html::element* e, html::view* v) {
    v->set_capture(e);
    return 0;
  });
}

int32_t release_capture(HELEMENT he) {
  return element_call(he, 1, [&](html::element*, html::view* v) {
    v->set_capture(nullptr);
    return 0;
  });
}

int32_t get_element_hwnd(HELEMENT he, HWINDOW* out, uint32_t root_window) {
  if (!out) return 4;
  if (!he) return 2;
  if (!element_of(he)->document()) return 3;
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    html::element* start = root_window ? e->document() : e;
    void* handle = nullptr;
    for (html::element* at = start; at && !handle; at = at->parent())
      if (html::view* shown = at->hosting_view(v)) handle = shown->window_handle();
    *out = reinterpret_cast<HWINDOW>(handle);
    return 0;
  });
}

int32_t show_popup(HELEMENT popup, HELEMENT anchor, uint32_t placement) {
  if (!popup || !anchor) return 2;
  return guarded<int32_t>(3, [&] {
    held<html::element> a(element_of(anchor));
    return popup_call(element_of(popup), [&](html::view* v) {
      v->show_popup(element_of(popup), a.ptr(), 2, placement, point{0, 0}, 1);
    });
  });
}

int32_t show_popup_at(HELEMENT popup, POINT pos, uint32_t placement) {
  if (!popup) return 2;
  return guarded<int32_t>(3, [&] {
    html::element* p = element_of(popup);
    return popup_call(p, [&](html::view* v) {
      // The high word marks a placement at a point.
      v->show_popup(p, p->document(), 2, placement | 0xFFFF0000u, point{pos.x, pos.y}, 1);
    });
  });
}

int32_t hide_popup(HELEMENT he) {
  if (!he) return 2;
  return guarded<int32_t>(3, [&] {
    held<html::element> hold(element_of(he));
    tool::handle<html::view> v(shown_view(hold.ptr()));
    if (!v) return 3;
    for (html::element* at = hold.ptr(); at; at = at->parent()) {
      if (v->popup_window_of(at)) {
        v->close_popup(at, true);
        return 0;
      }
    }
    return 255;
  });
}

int32_t get_scroll_info(HELEMENT he, POINT* scroll_pos, RECT* view_rect, SIZE* content_size) {
  if (!scroll_pos || !view_rect || !content_size) return 4;
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    make_current(e, v);
    point at = e->scroll_position();
    html::element_scrolling::geometry g;
    int32_t height = html::element_scrolling::geometry_of(e, v, g) ? sat(int64_t(g.content.bottom) - g.content.top + 1)
                                                                   : e->size().y;
    *scroll_pos = POINT{at.x, at.y};
    *view_rect = to_rect(e->client_rect(v));
    *content_size = SIZE{std::max(0, e->min_content_width(v)), std::max(0, height)};
    return 0;
  });
}

int32_t set_scroll_pos(HELEMENT he, POINT scroll_pos, uint32_t smooth) {
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    point to{scroll_pos.x, scroll_pos.y};
    point now = e->scroll_position();
    if (now.x != to.x || now.y != to.y) v->scroll_to(to, e, smooth ? 3 : 2);
    return 0;
  });
}

int32_t get_element_intrinsic_width(HELEMENT he, int32_t* min_width, int32_t* max_width) {
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    if (!min_width || !max_width) return 4;
    auto known = [](int32_t w) { return w == html::layout_data::not_set ? 0 : w; };
    *min_width = known(e->min_content_width(v));
    *max_width = known(e->max_content_width(v));
    return 0;
  });
}

int32_t get_element_intrinsic_height(HELEMENT he, int32_t width, int32_t* height) {
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    if (!height) return 4;
    *height = e->layout_width(v, width);
    return 0;
  });
}

int32_t is_element_visible(HELEMENT he, uint32_t* visible) {
  if (!visible) return 4;
  return element_call(he, 3, [&](html::element* e, html::view* v) {
    *visible = e->is_visible(v) ? 1 : 0;
    return 0;
  });
}

int32_t is_element_enabled(HELEMENT he, uint32_t* enabled) {
  if (!enabled) return 4;
  return element_call(he, 3, [&](html::element* e, html::view*) {
    uint64_t bits = 0;
    e->state_bits(bits, true);
    *enabled = (bits & 0x80) ? 0 : 1;
    return 0;
  });
}

}  // namespace api
