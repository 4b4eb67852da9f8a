// The custom frame's window-level handler: hit tests, caption double clicks and role clicks.
#include "html/view/window_frame_ctl.h"

#include <algorithm>

#include "html/css/pixels.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html {

bool element::has_role_up() { return has_role_up(tool::wchars(u"window-caption")); }

bool element::has_role_up(tool::wchars role) {
  for (html::element* at = this; at; at = at->parent()) {
    if (at->attributes.has(attribute_names::a_role) && at->attributes.get(attribute_names::a_role) == role)
      return true;
    for (html::ctl* b = at->first_behavior(); b; b = b->next.ptr())
      if (b->subscriptions & HANDLE_MOUSE) return false;
  }
  return false;
}

namespace behavior {

namespace {

constexpr int32_t state_normal = 1, state_minimized = 2, state_maximized = 3, state_fixed_size = 5;

// Sizing-frame width and height (system metrics 32 and 33).
constexpr int metric_size_frame_x = 32, metric_size_frame_y = 33;

bool starts_with(const tool::wstring& text, tool::wchars prefix) {
  return text.length() >= prefix.length && tool::wchars(text.c_str(), prefix.length) == prefix;
}

// The code of the sizing border under the point, 0 when it lies inside the border.
int32_t border_code(gool::geom::point_t<int> pt, int left, int top, int right, int bottom) {
  using f = window_frame_ctl;
  if (pt.x >= left && pt.x <= right && pt.y >= top && pt.y <= bottom) return 0;
  if (pt.y < top + f::corner_zone) {
    if (pt.x < left + f::corner_zone) return f::hit_top_left;
    if (pt.x > right - f::corner_zone) return f::hit_top_right;
  }
  if (pt.y > bottom - f::corner_zone) {
    if (pt.x < left + f::corner_zone) return f::hit_bottom_left;
    if (pt.x > right - f::corner_zone) return f::hit_bottom_right;
  }
  if (pt.y < top) return f::hit_top;
  if (pt.y > bottom) return f::hit_bottom;
  if (pt.x < left) return f::hit_left;
  if (pt.x > right) return f::hit_right;
  return 0;
}

void toggle_maximized(html::view* v) {
  v->set_window_state(v->window_state() == state_maximized ? state_normal : state_maximized);
}

}  // namespace

gool::geom::point_t<int> window_frame_ctl::resize_border(html::view* v, html::element* root) {
  static const int32_t resizable_id = attribute_name_to_id(tool::chars("window-resizable"));
  if (root && root->attributes.has(resizable_id)) {
    html::length_value len = root->attributes.get_length(resizable_id, html::length_value(), 0);
    uint32_t unit = len.unit();
    if (len.is_set() && unit != html::length_value::keyword && unit != html::length_value::percent &&
        unit != html::length_value::flex) {
      html::pixels px(v, root, len);
      int32_t w = std::clamp(int32_t(px.width_pixels()), 0, 0x10000);
      return {w, w};
    }
  }
  return {v->device_metric(metric_size_frame_x), v->device_metric(metric_size_frame_y)};
}

int32_t window_frame_ctl::hit_test(html::view* v, html::element* root, gool::geom::point_t<int> pt) {
  if (!v) return hit_client;
  if (v->is_resizable() && v->window_state() != state_fixed_size) {
    if (!root) return hit_client;
    gool::geom::rect_t<int> r = root->content_box(v, 4);
    gool::geom::point_t<int> size = v->window_size();
    gool::geom::point_t<int> b = resize_border(v, root);
    int left = std::max(b.x, r.left), top = std::max(b.y, r.top);
    int bottom = std::min(r.bottom, size.y - b.y - 1), right = std::min(r.right, size.x - b.x - 1);
    if (int32_t code = border_code(pt, left, top, right, bottom)) return code;
  }
  html::element* under = v->element_at(pt);
  if (!under) return hit_client;
  static const struct {
    const char16_t* role;
    int32_t code;
  } roles[] = {{u"window-icon", hit_sysmenu},  {u"window-corner", hit_bottom_right}, {u"window-min", hit_client},
               {u"window-max", hit_client},    {u"window-close", hit_client},        {u"window-caption", hit_caption}};
  for (const auto& r : roles)
    if (under->has_role_up(tool::wchars(r.role, std::char_traits<char16_t>::length(r.role)))) return r.code;
  return hit_client;
}

bool window_frame_ctl::on_mouse(html::view* v, html::element* e, html::event_mouse& evt) {
  if (!v) return false;
  uint32_t code = evt.code_word & EVENT_CODE_MASK;
  html::element* root = v->root_element.ptr();
  if (!root) root = e;
  int32_t hit = hit_test(v, root, evt.view_position());
  if (code == MOUSE_HIT_TEST) {
    evt.set_data(tool::value(hit));
    evt.set_handled();
    return true;
  }
  if (code == MOUSE_CHECK) {
    if (hit == hit_client) return false;
    evt.cursor = nullptr;  // the platform shows its own sizing or arrow cursor
    return true;
  }
  last_hit = hit;
  if (code == MOUSE_DCLICK && !(evt.code_word & SINKING) && hit == hit_caption && v->window_handle()) {
    toggle_maximized(v);
    return true;
  }
  return false;
}

bool window_frame_ctl::on_behavior_event(html::view* v, html::element*, html::event_behavior& evt) {
  if (!v || evt.code() != BUTTON_CLICK || (evt.code_word & SINKING)) return false;
  html::element* target = evt.target.ptr();
  if (!target || !target->attributes.has(attribute_names::a_role)) return false;
  tool::wstring role = target->attributes.get(attribute_names::a_role);
  if (starts_with(role, u"window-min")) {
    v->set_window_state(state_minimized);
    return true;
  }
  if (starts_with(role, u"window-max")) {
    toggle_maximized(v);
    return true;
  }
  if (role == tool::wchars(u"window-close")) {
    v->request_close();
    return true;
  }
  return false;
}

}  // namespace behavior
}  // namespace html
