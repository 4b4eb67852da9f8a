// The view's side of popup placement: the anchor and work area on the screen, the popup laid out
// for the room it gets, then the geometry's rectangle written back as attributes and position.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/layout/element_extents.h"
#include "html/layout/positioned_boxes.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/popup_place.h"
#include "html/view/popup_placement.h"
#include "html/view/view.h"

namespace html {

namespace {

using rect = gool::geom::rect_t<int>;
using point = gool::geom::point_t<int>;

rect moved(rect r, point by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

point size_of(const rect& r) { return r.empty() ? point{0, 0} : point{r.width(), r.height()}; }

bool is_tooltip_role(html::element* popup) {
  tool::wstring role = popup->attributes.get(attribute_names::a_role);
  return role == tool::wchars(u"overflow-tooltip") || role == tool::wchars(u"overflow-multiline-tooltip");
}

void set_attribute(html::element* e, const char* name, const char* value) {
  int32_t id = attribute_name_to_id(tool::chars(name));
  e->attributes.set(id, tool::wstring(tool::chars(value)));
}

}  // namespace

void notify_popup(html::view* v, html::element* anchor, html::element* popup, uint32_t code) {
  if (!v || !popup) return;
  html::event_behavior evt(anchor ? anchor : popup, popup, code, 0);
  if (code == POPUP_READY)
    v->queue_event(evt, false);
  else
    v->send_event(evt);
}

rect place_popup(const popup_placement& pp, html::element* popup, html::element* anchor) {
  html::view* v = pp.owner;
  if (!v || !popup) return {};
  tool::handle<html::view> hold_view(v);
  tool::handle<html::element> hold_popup(popup), hold_anchor(anchor);

  popup_geometry g;
  g.origin = v->screen_origin();
  g.anchor = anchor ? moved(anchor->border_box(v, 4), g.origin) : rect(g.origin, v->client_size);
  if (anchor && is_tooltip_role(popup)) {
    // The popup lies over the anchor's text: its own border and padding around the content box.
    g.anchor = moved(anchor->content_box(v, 4), g.origin);
    point room = size_of(g.anchor);
    popup->horizontal_metrics(v, room);
    popup->vertical_metrics(v, room);
    html::element::sides inner = popup->inner_insets();
    g.anchor = {g.anchor.left - inner.at[0], g.anchor.top - inner.at[1], g.anchor.right + inner.at[2],
                g.anchor.bottom + inner.at[3]};
  }
  html::element* container = anchor ? anchor->positioning_container(v) : nullptr;
  if (!container) container = anchor;
  point container_size = container ? size_of(container->border_box(v, 4)) : v->client_size;

  if (!pp.shown) notify_popup(v, anchor, popup, POPUP_REQUEST);
  if (anchor) v->refresh_element(anchor, rect());

  html::view* host = pp.host ? pp.host : v;
  g.work = host->monitor_work_area(g.anchor);

  rect border;
  if (pp.kind == 3) {
    border = popup->border_box(v, 0);
  } else {
    point available = popup_available_size(pp.placement, g.anchor, g.work);
    html::layout_positioned(v, popup, container_size, available);
    border = popup->border_box(v, 0);
    rect margin = popup->margin_box(v, 0);
    if (!margin.empty() && !border.empty()) {
      g.margins[0] = border.left - margin.left;
      g.margins[1] = border.top - margin.top;
      g.margins[2] = margin.right - border.right;
      g.margins[3] = margin.bottom - border.bottom;
    }
  }
  g.size = size_of(border);

  rect shadow = html::shadow_box(v, popup, 0);
  if (!shadow.empty() && !border.empty()) {
    g.shadow[0] = std::max(0, border.left - shadow.left);
    g.shadow[1] = std::max(0, border.top - shadow.top);
    g.shadow[2] = std::max(0, shadow.right - border.right);
    g.shadow[3] = std::max(0, shadow.bottom - border.bottom);
  }

  if (html::style* ps = popup->style(v, nullptr, 1)) {
    int32_t a = ps->popup_position[0], p = ps->popup_position[1];
    if (is_set(a) && a != 0) {
      g.style_anchor_point = a;
      g.style_popup_point = is_set(p) ? p : 0;
    }
  }
  if (anchor) {
    html::style* as = anchor->style(v, nullptr, 1);
    g.rtl = as && as->direction == 1;
  }
  g.point = pp.point;
  g.placement = pp.placement;
  g.mode = pp.mode;

  popup_spot spot = place_popup_geometry(g);
  if (!spot.placed) return spot.window;

  if (spot.hpos) {
    set_attribute(popup, "hpos", spot.hpos);
    set_attribute(popup, "vpos", spot.vpos);
    popup->restyle(v);
  }
  // The border box's origin in view coordinates; the content box follows at its insets.
  popup->set_position({spot.border.left - g.origin.x, spot.border.top - g.origin.y});
  if (!pp.shown) notify_popup(v, anchor, popup, POPUP_READY);
  return spot.window;
}

}  // namespace html
