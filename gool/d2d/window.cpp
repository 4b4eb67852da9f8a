// The default backend's engine window: surface choice, the paint attempts with device-loss and
// software fallback, layered painting with the first-paint test, immediate paints, painting into
// other surfaces, and the host-surface window.
#include "gool/d2d/window.h"

#include <algorithm>
#include <cstring>

#include "gool/d2d/window_graphics.h"
#include "gool/dib32.h"
#include "html/css/opaque_background.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "mswin/application.h"
#include "pal/window/paint.h"
#include "pal/window/window_constants.h"
#include "tool/scoped_value.h"

namespace d2d {

namespace pg = pal::gfx2d;
using gool::geom::point_t;
using gool::geom::rect_t;

namespace {

// Sets the window's painting flag and the surface the view draws on for one attempt.
struct paint_scope {
  tool::scoped_value<bool> flag;
  tool::scoped_value<graphics*> current;
  paint_scope(bool& painting, graphics*& painting_surface, graphics* g)
      : flag(painting, true), current(painting_surface, g) {}
};

pg::rect_f device_box(rect_t<int> r) {
  return {float(r.left), float(r.top), float(r.right) + 1, float(r.bottom) + 1};
}

constexpr rect_t<int> no_area{0, 0, -1, -1};

}  // namespace

pg::color_f backdrop_color(int32_t mode) {
  switch (mode) {
    case 1: return {0, 0, 0, 0.9f};
    case 2: return {0.2f, 0.2f, 0.2f, 0.85f};
    case 3: return {253.f / 255, 253.f / 255, 253.f / 255, 0.85f};
    case 4: return {1, 1, 1, 0.8f};
    default: return {1, 1, 1, 0};
  }
}

window::window(const html::window_params& params) : mswin::window(params), code(mswin::backend_code()) {}

window::~window() { surface = nullptr; }

graphics* window::window_surface() {
  if (surface) return surface;
  pal::window_handle h = hwnd();
  if (!h) return nullptr;
  const bool see_through = transparent != 255 && transparent != 0;
  surface = make_window_surface(h, is_layered(), see_through, code);
  return surface;
}

gool::graphics* window::drawing_surface() {
  if (painting_surface) return painting_surface;
  return surface.ptr();
}

void window::update_now() {
  mswin::window::update_now();
  pal::flush_display();
}

bool window::paint_area(const rect_t<int>& area) {
  if (is_layered()) return paint_layered();
  return paint_rect(area);
}

void window::refresh_element_tree() {
  if (tool::handle<html::element> root = root_element) root->notify_subtree_post_order(this);
}

void window::clear_surface(graphics* g, pg::color_f c, bool keep_alpha) {
  pg::render_target* t = g->target();
  if (!t) return;
  // An opaque target ignores alpha: what it clears to is the colour itself.
  if (!keep_alpha && !g->is_transparent()) c.a = 1;
  t->clear(c);
}

void window::clear_backdrop(graphics* g) {
  // A child over a see-through root keeps the backdrop's alpha: the layer shows the parent there.
  bool over_parent = false;
  if (child) {
    html::document* d = current_document();
    over_parent = d && !html::has_opaque_background(d->style(this, nullptr, 1));
  }
  clear_surface(g, backdrop_color(blur_behind_mode()), over_parent);
}

bool window::paint_rect(rect_t<int> area) {
  if (painting || !is_shown()) return false;
  tool::handle<html::view> hold(this);
  for (int attempt = 0; attempt < 3; ++attempt) {
    tool::handle<graphics> g = window_surface();
    if (!g) return false;
    paint_scope scope(painting, painting_surface, g);
    pg::render_target* t = g->target();
    if (!t) return false;
    if (area.empty()) {
      const point_t<int> size = current_client_size();
      area = {0, 0, size.x - 1, size.y - 1};
    }
    g->set_clip_box(area);
    if (area.empty()) return true;
    g->begin_paint();
    g->begin_draw();
    t->push_axis_aligned_clip(device_box(area), pg::antialias_mode::aliased);
    clear_backdrop(g);
    paint(nullptr, true);
    if (t->pushed() > 0) t->pop_axis_aligned_clip();
    const int32_t result = g->end_draw();
    if (result == pg::draw_ok) {
      g->present();
      return true;
    }
    surface = nullptr;
    refresh_element_tree();
    if (result != pg::draw_recreate_target) {
      if (code != 3) return true;
      // The next surface is a software target, for the rest of the window's life.
      code = 2;
    }
    area = no_area;
  }
  return true;
}

bool window::lower_code() {
  switch (code) {
    case 3: code = 2; return true;
    case 2: code = 1; return true;
    case 1: code = 0; return false;
    default: return false;
  }
}

bool window::recover_from_failed_paint(int32_t result) {
  refresh_element_tree();
  surface = nullptr;
  if (result != pg::draw_recreate_target) return lower_code();
  dirty_area = no_area;
  return true;
}

bool window::paint_layered() {
  pal::window_handle h = hwnd();
  if (!h || !is_shown()) {
    // A hidden or minimised window drops its surface and is painted anew once it shows again;
    // invalidating it here would post the next paint at once, and that paint would do the same.
    reset_surface();
    repaint_when_shown = true;
    return false;
  }
  const point_t<int> size = current_client_size();
  tool::handle<html::element> root = root_element;
  if (size.x <= 0 || size.y <= 0 || !root) return false;
  if (size != client_size) mswin::window::on_size(size);
  update_layout_now(false);
  tool::handle<html::view> hold(this);
  bool test_failed = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    tool::handle<graphics> g = window_surface();
    if (!g) {
      refresh();
      return true;
    }
    pg::render_target* t = g->target();
    if (!t) return false;
    paint_scope scope(painting, painting_surface, g);
    g->begin_draw();
    g->set_clip_box({0, 0, size.x - 1, size.y - 1});
    if (!root->is_laid_out(this)) root->ensure_measured(this);
    t->push_axis_aligned_clip({0, 0, float(size.x), float(size.y)}, pg::antialias_mode::aliased);
    t->clear({0, 0, 0, first_layered_paint == 1 ? 0.f : 0.01f});
    paint(nullptr, true);
    if (t->pushed() > 0) t->pop_axis_aligned_clip();
    test_failed = false;
    auto* layered = dynamic_cast<layered_window_graphics_hdc*>(g.ptr());
    if (cairo_t* dc = layered ? layered->interop_dc() : nullptr) {
      gool::dib32* pixels = layered->dib();
      bool update = true;
      if (first_layered_paint != 1) {
        // The first paint must show something: a driver that drew nothing leaves zeros.
        const int w = std::min(size.x, 10), hh = std::min(size.y, 10);
        tool::handle<gool::dib32> probe = new gool::dib32({w, hh});
        if (!probe->bits()) {
          test_failed = true;
          update = false;
        } else {
          bool any = false;
          for (int y = 0; y < hh && y < pixels->height(); ++y) {
            const uint8_t* row = pixels->bits() + size_t(y) * size_t(pixels->stride());
            std::memcpy(probe->bits() + size_t(y) * size_t(probe->stride()), row, size_t(std::min(w, pixels->width())) * 4);
          }
          for (int y = 0; y < hh && !any; ++y) {
            const uint8_t* row = probe->bits() + size_t(y) * size_t(probe->stride());
            for (int x = 0; x < w * 4 && !any; ++x) any = row[x] != 0;
          }
          if (any)
            update_state();
          else
            test_failed = true;
        }
      }
      if (update) {
        pal::pixel_image picture;
        picture.width = pixels->width();
        picture.height = pixels->height();
        picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
        for (int y = 0; y < picture.height; ++y)
          std::memcpy(&picture.pixels[size_t(y) * size_t(picture.width)], pixels->bits() + size_t(y) * size_t(pixels->stride()),
                      size_t(picture.width) * 4);
        pal::window_rect at;
        pal::window_bounds(h, at);
        pal::update_layered_window(h, picture, at.left, at.top);
      }
      (void)dc;
    }
    const int32_t result = g->end_draw();
    if (result == pg::draw_ok && !test_failed) {
      if (first_layered_paint == 1) dirty_area = no_area;
      break;
    }
    if (!recover_from_failed_paint(result)) break;
  }
  first_layered_paint = 1;
  if (test_failed) refresh();
  return true;
}

bool window::paint_now(html::element* e, bool keep) {
  const point_t<int> size = current_client_size();
  if (size.x < 1 || size.y < 1 || (e && !shows(e))) return false;
  tool::handle<html::element> root = root_element;
  if (!root) return false;
  tool::handle<html::view> hold(this);
  tool::handle<html::element> from(e);
  if (!keep) {
    if (has_pending_updates()) on_animation_timer();
    flush_updates_now();
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    tool::handle<graphics> g = window_surface();
    if (!g) break;
    pg::render_target* t = g->target();
    if (!t) return false;
    paint_scope scope(painting, painting_surface, g);
    g->set_clip_box({0, 0, size.x - 1, size.y - 1});
    g->begin_draw();
    if (!root->is_laid_out(this)) root->ensure_measured(this);
    t->push_axis_aligned_clip({0, 0, float(size.x), float(size.y)}, pg::antialias_mode::aliased);
    if (!keep) clear_surface(g, {0, 0, 0, first_layered_paint == 1 ? 0.f : 0.01f}, false);
    paint(from, keep);
    if (t->pushed() > 0) t->pop_axis_aligned_clip();
    const int32_t result = g->end_draw();
    if (result == pg::draw_ok) break;
    if (!recover_from_failed_paint(result)) break;
  }
  if (!surface) {
    refresh();
    return false;
  }
  dirty_area = no_area;
  first_layered_paint = 1;
  return true;
}

bool window::paint_into(graphics* g, rect_t<int> area) {
  tool::handle<html::element> root = root_element;
  if (!root || !g) return false;
  tool::handle<html::view> hold(this);
  tool::handle<graphics> keep(g);
  paint_scope scope(painting, painting_surface, g);
  update_layout_now(false);
  pg::render_target* t = g->target();
  if (!t) return false;
  g->set_clip_box(area.empty() ? rect_t<int>{0, 0, client_size.x - 1, client_size.y - 1} : area);
  g->begin_draw();
  const point_t<int> offset = g->origin_offset();
  t->set_transform(pg::matrix_3x2f::translation(float(offset.x), float(offset.y)));
  const int depth = g->save();
  if (area.empty()) {
    clear_surface(g, {1, 1, 1, 0}, true);
    paint(nullptr, true);
  } else {
    t->push_axis_aligned_clip(device_box(area), pg::antialias_mode::aliased);
    clear_surface(g, {1, 1, 1, 0}, true);
    paint(nullptr, true);
    if (t->pushed() > 0) t->pop_axis_aligned_clip();
  }
  g->restore_to(depth);
  if (g->end_draw() != pg::draw_ok) {
    refresh_element_tree();
    return false;
  }
  return true;
}

bool window::render_element(html::element* e, graphics* g) {
  if (!e || !g || !shows(e)) return false;
  tool::handle<html::view> hold(this);
  tool::handle<html::element> element(e);
  tool::handle<graphics> keep(g);
  paint_scope scope(painting, painting_surface, g);
  pg::render_target* t = g->target();
  if (!t) return false;
  g->begin_paint();
  g->begin_draw();
  t->set_transform(pg::matrix_3x2f::identity());
  if (element->ldata) {
    g->painted_element = element;
    element->ensure_measured(this);
    const point_t<int> at = element->view_position(this);
    const rect_t<int> box = element->border_box(this, 0);
    g->set_offset({-(box.left + at.x), -(box.top + at.y)});
    element->paint(this, g, at, true);
  }
  if (g->end_draw() != pg::draw_ok) {
    refresh_element_tree();
    return false;
  }
  g->present();
  return true;
}

bool window::print_client(uintptr_t dc, const rect_t<int>& area) {
  auto* context = reinterpret_cast<cairo_t*>(dc);
  if (!context || area.empty()) return false;
  tool::handle<dc_graphics> g(new dc_graphics(context, area));
  if (!g->target()) return false;
  // The context's rectangle starts at the area's corner: view coordinates land there.
  g->set_offset({-area.left, -area.top});
  return paint_into(g, area);
}

void window::set_layered(bool on) {
  mswin::window::set_layered(on);  // the style
  reset_surface();
  refresh();
}

void window::set_transparent(bool on) {
  mswin::window::set_transparent(on);
  reset_surface();
  refresh();
}

void window::on_size(point_t<int> size) {
  if (graphics* g = window_surface()) g->resize(size);
  mswin::window::on_size(size);
  if (repaint_when_shown && size.x > 0 && size.y > 0 && is_shown()) {
    repaint_when_shown = false;
    refresh();
  }
  update_now();
}

tool::chars window::backend_name() {
  switch (code) {
    case 3: return tool::chars("direct2d");
    case 2: return tool::chars("direct2d-warp");
    default: return tool::chars("{unknown}");
  }
}

dx_window::dx_window(const html::window_params& params, cairo_surface_t* host_surface_in)
    : window(params), host_surface(host_surface_in ? cairo_surface_reference(host_surface_in) : nullptr) {}

dx_window::~dx_window() {
  surface = nullptr;
  if (host_surface) cairo_surface_destroy(host_surface);
}

graphics* dx_window::window_surface() {
  if (!surface) surface = dx_window_graphics::create(host_surface);
  return surface;
}

void dx_window::on_size(point_t<int> size) {
  mswin::window::on_size(size);
  surface = nullptr;
}

void dx_window::on_paint() {
  pal::window_handle h = hwnd();
  if (!h) return;
  pal::paint_info paint;
  if (pal::begin_paint(h, paint)) pal::end_paint(h, paint);
}

}  // namespace d2d
