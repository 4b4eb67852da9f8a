// d2d::popup's painting into its window surface, into the layered window and into a device context.
#include "gool/d2d/popup.h"

#include <mutex>

#include "gool/d2d/window.h"
#include "gool/d2d/window_graphics.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "mswin/application.h"
#include "mswin/window_services.h"
#include "pal/gfx2d/render_target.h"

namespace d2d {

namespace pg = pal::gfx2d;
using gool::geom::point_t;
using gool::geom::rect_t;

namespace {

// What the element leaves unpainted: white on an opaque surface, nothing on a transparent one.
void clear_for_element(graphics* g) {
  if (pg::render_target* t = g->target()) t->clear({1, 1, 1, g->is_transparent() ? 0.f : 1.f});
}

// Paints the element with its shadow box at the surface's top-left. Moving the origin moves the
// clip box, which moving it back does not undo: the box is set again to the whole popup.
void paint_element(graphics* g, html::element* e, html::view* v) {
  const rect_t<int> whole = g->clip_box();
  mswin::paint_popup_element(v, e, g, {0, 0});
  g->set_clip_box(whole);
}

}  // namespace

popup::~popup() { surface = nullptr; }

tool::handle<mswin::popup> window::make_popup() { return tool::handle<mswin::popup>(new d2d::popup()); }

graphics* popup::window_surface() {
  if (!surface && hwnd) {
    code = mswin::backend_code();
    surface = make_window_surface(hwnd, false, false, code);
  }
  if (surface && size.x > 0 && size.y > 0) surface->resize(size);
  return surface.ptr();
}

bool popup::paint_dc(pal::paint_info&, rect_t<int>) { return paint_surface(); }

bool popup::paint_surface() {
  tool::handle<html::element> e(root());
  tool::handle<html::view> v(owner_view());
  if (!e || !v) return false;
  tool::handle<graphics> g(window_surface());
  if (!g || !g->target()) return false;
  g->begin_paint();
  g->begin_draw();
  clear_for_element(g);
  paint_element(g, e, v);
  if (g->end_draw() == pg::draw_ok)
    g->present();
  else
    surface = nullptr;
  dirty_area = {0, 0, -1, -1};
  return true;
}

bool popup::paint_layered() {
  tool::handle<html::element> e(root());
  tool::handle<html::view> v(owner_view());
  if (!e || !v || !hwnd || size.x < 1 || size.y < 1) return false;
  tool::handle<graphics> g(window_surface());
  if (!g) return false;
  tool::handle<offscreen_graphics> off(new offscreen_graphics(g, size));
  if (!off->target()) return false;
  off->begin_paint();
  off->begin_draw();
  off->target()->clear({0, 0, 0, 0});
  paint_element(off, e, v);
  const int32_t result = off->end_draw();
  if (cairo_surface_t* pixels = off->interop_surface(); pixels && result == pg::draw_ok) {
    cairo_surface_flush(pixels);
    pal::pixel_image picture;
    picture.width = cairo_image_surface_get_width(pixels);
    picture.height = cairo_image_surface_get_height(pixels);
    const int stride = cairo_image_surface_get_stride(pixels);
    const unsigned char* data = cairo_image_surface_get_data(pixels);
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    for (int y = 0; data && y < picture.height; ++y) {
      auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
      std::copy(row, row + picture.width, picture.pixels.begin() + ptrdiff_t(size_t(y) * size_t(picture.width)));
    }
    mswin::layered_update(hwnd, picture);
  } else if (result != pg::draw_ok) {
    surface = nullptr;
  }
  dirty_area = {0, 0, -1, -1};
  return true;
}

bool popup::print_client(uintptr_t dc, const rect_t<int>&) {
  auto* context = reinterpret_cast<cairo_t*>(dc);
  tool::handle<html::element> e(root());
  tool::handle<html::view> v(owner_view());
  if (!context || !e || !v || size.x < 1 || size.y < 1) return false;
  // The whole client area, whatever the caller asked for.
  tool::handle<dc_graphics> g(new dc_graphics(context, rect_t<int>{0, 0, size.x - 1, size.y - 1}));
  if (!g->target()) return false;
  std::lock_guard<std::recursive_mutex> lock(v->view_lock);
  g->begin_draw();
  paint_element(g, e, v);
  return g->end_draw() == pg::draw_ok;
}

}  // namespace d2d
