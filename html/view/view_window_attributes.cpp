// The view's side of its window: the root's window attributes (frame, resizing, blur-behind,
// size, icon, caption), the "window-state" it reflects, and the window operations a view without
// a platform window answers itself.
#include <algorithm>
#include <cmath>
#include <limits>

#include "gool/application.h"
#include "gool/image.h"
#include "html/css/keyword_table.h"
#include "html/css/pixels.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/view.h"
#include "html/view/window_attributes.h"
#include "html/view/window_frame_ctl.h"
#include "html/view/window_update_scope.h"
#include "pal/display.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"

namespace html {

namespace {

struct window_attribute_ids {
  int32_t frame = attribute_name_to_id(tool::chars("window-frame"));
  int32_t custom_frame = attribute_name_to_id(tool::chars("custom-frame"));
  int32_t resizable = attribute_name_to_id(tool::chars("window-resizable"));
  int32_t resizeable = attribute_name_to_id(tool::chars("resizeable"));
  int32_t blur = attribute_name_to_id(tool::chars("window-blurbehind"));
  int32_t width = attribute_name_to_id(tool::chars("window-width"));
  int32_t height = attribute_name_to_id(tool::chars("window-height"));
  int32_t icon = attribute_name_to_id(tool::chars("window-icon"));
  int32_t state = attribute_name_to_id(tool::chars("window-state"));
};

// Made once per process, on first use.
const window_attribute_ids& ids() {
  static const window_attribute_ids table;
  return table;
}

constexpr keyword blur_rows[] = {{0, u"none"}, {1, u"ultra-dark"}, {2, u"dark"},
                                 {3, u"light"}, {4, u"ultra-light"}, {5, u"auto"}};
constexpr keyword_table blur_table{u"window-blurbehind", blur_rows, 6};

// Attribute values compare exactly, by their 8-bit form.
bool is(const tool::string& v, const char* text) { return v == tool::string(tool::chars(text)); }

int32_t window_frame_kind(const tool::string& v) {
  if (is(v, "transparent")) return 1;
  if (is(v, "solid")) return 2;
  if (is(v, "solid-with-shadow")) return 3;
  if (is(v, "extended")) return 4;
  return 0;  // "default" and anything unknown
}

int32_t custom_frame_kind(const tool::string& v) {
  if (is(v, "false") || is(v, "none")) return 0;
  if (is(v, "solid") || is(v, "glassy")) return 2;
  if (is(v, "solid-with-shadow")) return 3;
  return 1;  // anything else, the empty value included
}

// A resolved attribute size in whole pixels, kept to 1..max_window_side before any arithmetic.
int32_t window_side(float px) {
  if (!(px >= 1.0f)) return 1;  // NaN too
  if (px >= float(max_window_side)) return max_window_side;
  return int32_t(std::lround(px));
}

// Shrinks the rectangle to the area when larger, then shifts it inside.
gool::geom::rect_t<int> moved_inside(gool::geom::rect_t<int> r, const gool::geom::rect_t<int>& area) {
  if (area.empty()) return r;
  int64_t w = std::min<int64_t>(int64_t(r.right) - r.left + 1, int64_t(area.right) - area.left + 1);
  int64_t h = std::min<int64_t>(int64_t(r.bottom) - r.top + 1, int64_t(area.bottom) - area.top + 1);
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  int64_t x = std::clamp<int64_t>(r.left, area.left, int64_t(area.right) - w + 1);
  int64_t y = std::clamp<int64_t>(r.top, area.top, int64_t(area.bottom) - h + 1);
  return {int(x), int(y), int(x + w - 1), int(y + h - 1)};
}

}  // namespace

void view::read_window_attributes(html::window_attributes& out) {
  html::element* root = root_element.ptr();
  if (!root) return;
  const window_attribute_ids& id = ids();
  const html::attribute_list& a = root->attributes;
  tool::wstring text;
  if (a.get_to(id.frame, text))
    out.frame_kind = window_frame_kind(tool::string(text.view()));
  else if (a.get_to(id.custom_frame, text))
    out.frame_kind = custom_frame_kind(tool::string(text.view()));
  if (a.has(id.resizable))
    out.resizable = a.get_bool(id.resizable, true) ? 1 : 0;
  else if (a.has(id.resizeable))
    out.resizable = a.get_bool(id.resizeable, true) ? 1 : 0;
  if (a.get_to(id.blur, text)) {
    int32_t mode = 5;
    if (!keyword_to_enum(mode, text.view(), blur_table) || mode < 0 || mode > 5) mode = 5;
    out.blur_behind = mode;
  }
  out.width = a.get_length(id.width, html::length_value(), 0);
  out.height = a.get_length(id.height, html::length_value(), 0);
}

void view::apply_window_attributes(html::element* root) {
  if (!root) return;
  if (window_type != WINDOW_TYPE_POPUP && window_type != WINDOW_TYPE_TOOL && window_type != WINDOW_TYPE_FRAME &&
      window_type != WINDOW_TYPE_DIALOG)
    return;
  tool::handle<html::view> hold(this);
  tool::handle<html::element> keep(root);
  // One window update for every step below: its end decides the window's transparency.
  html::window_update_scope scope(this);
  html::window_attributes attrs;
  read_window_attributes(attrs);
  if (attrs.frame_kind != INT32_MIN) set_frame_kind(attrs.frame_kind);
  if (attrs.resizable != 255) {
    bool on = attrs.resizable != 0;
    set_resizable(on ? 1 : 0);
    set_minimizable(on);
    set_maximizable(on);
  }
  if (attrs.blur_behind != INT32_MIN) set_blur_behind(attrs.blur_behind);
  if (attrs.width.is_set() && attrs.height.is_set()) {
    gool::geom::rect_t<int> area = monitor_work_area({0, 0, -1, -1});
    int32_t aw = area.empty() ? 0 : area.width();
    int32_t ah = area.empty() ? 0 : area.height();
    html::pixels pw(this, root, attrs.width, aw, ah);
    html::pixels ph(this, root, attrs.height, aw, ah);
    int32_t w = window_side(pw.width_pixels());
    int32_t h = window_side(ph.height_pixels());
    gool::geom::point_t<int> at = window_position();
    // The position is the window's own; the sum is taken wide and kept in the int range.
    auto edge = [](int32_t from, int32_t side) {
      int64_t e = int64_t(from) + side - 1;
      return int32_t(std::clamp<int64_t>(e, INT32_MIN, INT32_MAX));
    };
    move_to({at.x, at.y, edge(at.x, w), edge(at.y, h)}, false);
    explicitly_placed = false;  // a size from attributes is no placement chosen by code
  }
  tool::wstring icon = root->attributes.get(ids().icon);
  if (!icon.is_empty()) {
    // Resolved against the root's own document: while it loads, the view may not show it yet.
    tool::string url(icon.view());
    html::document* own = root->is_document() ? static_cast<html::document*>(root) : root->document();
    if (own) {
      tool::string base = own->base_url_.to_string();
      if (base.is_empty()) base = own->url().to_string();  // no BASE read yet
      url = combine_url(base.view(), url.view());
    }
    set_icon_url(url.view());
  }
  html::element* title = search_below(root, nullptr, true, [](html::element* e) {
    html::element* p = e->parent();
    return e->tag_id() == tag::t_title && p && p->tag_id() == tag::t_head;
  });
  if (title) set_caption(title->text().view());
}

void view::on_window_state_changed() {
  tool::handle<html::view> hold(this);
  static const char16_t* const texts[] = {u"hidden", u"shown", u"minimized", u"maximized", u"hidden", u"full-screen"};
  bool leave;
  if (tool::handle<html::element> root = root_element) {
    close_for_element(root, true);
    int32_t st = window_state();
    if (st >= 0 && st <= 5) {
      tool::wstring text{tool::wchars(texts[st], std::char_traits<char16_t>::length(texts[st]))};
      if (root->attributes.set(ids().state, text)) {
        root->on_attribute_set(this, ids().state, text.view());
        schedule_element_update(root);
      }
    }
    leave = st == 0 || st == 4 || st == 2;
  } else {
    int32_t st = window_state();
    leave = st == 2 || st == 4;
  }
  if (leave)
    on_mouse(MOUSE_LEAVE, 0, 0, {0, 0});
  else
    recheck_mouse(false);
}

int32_t view::window_state() {
  if (!window_handle()) return 0;
  if (!is_window_visible()) return 4;
  if (is_window_minimized()) return 2;
  return 1;
}

void view::set_frame_kind(int32_t kind) {
  frame_kind = kind;
  set_window_frame(kind != 0);
}

bool view::set_window_frame(bool on) {
  detach_window_handler_by_name(tool::chars("window-frame"));
  if (!on) return true;
  tool::handle<html::ctl> frame(new html::behavior::window_frame_ctl());
  attach_window_handler(frame);
  return true;
}

bool view::request_close() {
  close_window();
  return true;
}

void view::enable(bool on) {
  if (!on) {
    // The element to give the focus back to: what has it now, else what had it last.
    if (is_enabled()) focus_before_disable = focus_element ? focus_element.ptr() : last_focus.ptr();
    window_disabled = 1;
    return;
  }
  window_disabled = 0;
  tool::handle<html::element> e(focus_before_disable ? focus_before_disable.ptr() : last_focus.ptr());
  focus_before_disable = nullptr;
  if (e && owns(e)) set_focus_element(e, 0, false);
}

int view::device_metric(int index) {
  int ppi = pixels_per_inch().x;
  if (int themed = pal::display().theme_metric(index); themed > 0) return themed * (ppi > 0 ? ppi : 96) / 96;
  return index == 32 || index == 33 ? 4 * (ppi > 0 ? ppi : 96) / 96 : 0;
}

bool view::set_blur_behind(int32_t mode) {
  if (blur_behind == mode) return false;
  blur_behind = mode;
  refresh_media();
  return true;
}

gool::geom::rect_t<int> view::monitor_work_area(const gool::geom::rect_t<int>&) {
  return gool::geom::rect_t<int>(screen_origin(), client_size);
}

gool::geom::rect_t<int> view::window_rect() { return gool::geom::rect_t<int>(window_position(), window_size()); }

gool::geom::rect_t<int> view::client_rect_on_screen() { return gool::geom::rect_t<int>(screen_origin(), client_size); }

bool view::fit_rect_to_monitor(gool::geom::rect_t<int>& r) {
  gool::geom::rect_t<int> area = monitor_work_area(r);
  gool::geom::rect_t<int> fitted = moved_inside(r, area);
  bool unchanged = fitted == r;
  r = fitted;
  return unchanged;
}

void view::set_icon_url(tool::chars url) {
  if (url.length == 0) return;
  html::document* d = current_document();
  // Relative to the document, as its images are: the base element's URL is empty without one.
  tool::string base = d ? d->base_url().to_string() : tool::string();
  tool::string absolute = combine_url(base.view(), url);
  tool::handle<html::request> rq(new html::request(absolute.view(), DATA_RAW));
  tool::weak_handle<html::view> self;
  self = this;
  rq->add_callback([self](html::request* r) {
    html::view* v = self.ptr();
    if (!v || v->closed || !r->succeeded || r->data.is_empty()) return true;
    tool::handle<gool::image> img = gool::image::create_from_data(r->data, r->real_url().view());
    if (img) v->set_icon(img);
    return true;  // an icon is no document: nothing else takes the bytes
  });
  request_data(rq, false);
}

void view::refresh_frame() {
  tool::handle<html::view> hold(this);
  refresh_media();
  on_size(client_size);
}

void view::refresh() { invalidate_rect({0, 0, client_size.x - 1, client_size.y - 1}); }

void view::invalidate_rect(const gool::geom::rect_t<int>& r) {
  if (r.right < r.left || r.bottom < r.top)
    invalidate({0, 0, client_size.x - 1, client_size.y - 1});
  else
    invalidate(r);
}

void view::set_window_handle(void* h) {
  if (h) {
    stored_handle = h;
    register_window(uint64_t(reinterpret_cast<uintptr_t>(h)));
  } else if (stored_handle) {
    stored_handle = nullptr;
    unregister_window();
  }
}

bool view::on_activate(bool) {
  refresh();
  return false;
}

void view::on_resolution_changed(int x, int y) {
  tool::handle<html::view> hold(this);
  set_pixels_per_inch({x, y});
  if (tool::handle<html::element> root = root_element) root->notify_subtree_post_order(this);
  refresh_media();
}

void view::relayout_at_client_size() {
  if (tool::handle<html::element> root = root_element) root->layout_at_size(this, client_size);
}

double view::aspect_ratio() { return std::numeric_limits<double>::infinity(); }

void view::grow_by_frame(gool::geom::rect_t<int>& r) {
  gool::geom::rect_t<int> m = frame_margins();
  r.left -= m.left;
  r.top -= m.top;
  r.right += m.right;
  r.bottom += m.bottom;
}

bool view::paint_window(gool::geom::rect_t<int> area) {
  tool::handle<html::view> hold(this);
  if (has_animations()) on_animation_timer();
  service_overdue_timers();
  if (is_layered()) return paint_area({0, 0, client_size.x - 1, client_size.y - 1});
  return paint_area(area);
}

bool view::paint_area(const gool::geom::rect_t<int>&) {
  if (!drawing_surface()) return false;
  paint(nullptr, true);
  return true;
}

void view::final_release() {
  // The view only borrows its graphics application (its holders may be gone or may never have
  // counted it), so it neither holds nor releases it here.
  before_delete();
  delete this;
}

}  // namespace html
