// gdi::window's painting, and the bitmap copies it shares with gdi::popup.
#include "gool/gdi/window.h"

#include <cairo.h>

#include "gool/bitmap.h"
#include "html/dom/element.h"
#include "pal/gdiplus/bitmap.h"
#include "pal/window/window_geometry.h"
#include "tool/scoped_value.h"

namespace gdi {

namespace {

using rect = gool::geom::rect_t<int>;

// Sets the window's painting flag and the surface the view draws on for one attempt.
struct paint_scope {
  tool::scoped_value<bool> flag;
  tool::scoped_value<gool::graphics*> current;
  paint_scope(bool& painting, gool::graphics*& painting_surface, gool::graphics* g)
      : flag(painting, true), current(painting_surface, g) {}
};

}  // namespace

pal::pixel_image bitmap_picture(gp::bitmap* b) {
  pal::pixel_image out;
  cairo_surface_t* s = b ? b->surface() : nullptr;
  if (!s) return out;
  cairo_surface_flush(s);
  out.width = cairo_image_surface_get_width(s), out.height = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  for (int y = 0; y < out.height; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    std::copy(row, row + out.width, out.pixels.begin() + ptrdiff_t(size_t(y) * size_t(out.width)));
  }
  return out;
}

void copy_to_context(cairo_t* context, gp::bitmap* b, rect area) {
  cairo_surface_t* s = b ? b->surface() : nullptr;
  if (!context || !s) return;
  cairo_surface_flush(s);
  cairo_save(context);
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(context, s, area.left, area.top);
  cairo_rectangle(context, area.left, area.top, area.width(), area.height());
  cairo_fill(context);
  cairo_restore(context);
}

window::~window() { surface = nullptr; }

gool::graphics* window::drawing_surface() { return painting_surface ? painting_surface : surface.ptr(); }

bool window::paint_area(const rect& area) {
  if (layered == 1) return update_layered();
  return mswin::window::paint_area(area);
}

bool window::paint_view(graphics* g, rect area) {
  tool::handle<html::view> hold(this);
  paint_scope scope(painting, painting_surface, g);
  update_layout_now(false);
  // An inverted area paints the whole client area: the surface's clip box already covers it.
  gool::graphics::clip_record clip;
  bool clipped = !area.empty() && g->push_clip_rect(area, clip);
  paint(nullptr, true);
  if (clipped) g->pop_clip();
  return true;
}

bool window::paint_dc(pal::paint_info& p, rect area) {
  if (!p.context || area.empty()) return false;
  tool::handle<gp::bitmap> bits = gp::bitmap::create(area.width(), area.height(), gp::pixel_format::pargb32);
  if (!bits) return false;
  bool opaque = !is_transparent() && layered != 1;
  tool::handle<graphics> g = graphics::from_image(bits, opaque ? 0xFFFFFFFFu : 0u);
  if (!g || !g->gp_graphics()) return false;
  tool::handle<graphics> saved = surface;
  surface = g;
  g->set_offset({-area.left, -area.top});
  paint_view(g, area);
  surface = saved;
  g = nullptr;
  copy_to_context(p.context, bits, area);
  return true;
}

bool window::paint_graphics(gool::graphics* g, rect area) {
  auto* gg = dynamic_cast<graphics*>(g);
  if (!gg) return false;
  return paint_view(gg, area);
}

bool window::update_layered() {
  pal::window_handle h = hwnd();
  tool::handle<html::element> root = root_element;
  if (!h || !root) return false;
  pal::window_rect client;
  pal::client_rect(h, client);
  if (client.width() <= 0 || client.height() <= 0) return false;
  tool::handle<gp::bitmap> bits = gp::bitmap::create(client.width(), client.height(), gp::pixel_format::pargb32);
  if (!bits) return false;
  tool::handle<graphics> g = graphics::from_image(bits, 0u);
  if (!g || !g->gp_graphics()) return false;
  if (!root->ldata) root->layout_at_size(this, {client.width(), client.height()});
  paint_view(g, rect{0, 0, -1, -1});
  g = nullptr;
  mswin::layered_update(h, bitmap_picture(bits));
  dirty_area = rect{0, 0, -1, -1};  // nothing left to paint
  return true;
}

bool window::print_client(uintptr_t dc, const rect& area) {
  auto* context = reinterpret_cast<cairo_t*>(dc);
  if (!context) return false;
  pal::paint_info p;
  p.context = context;
  return paint_dc(p, area);
}

void window::reset_graphics() {
  if (tool::handle<html::element> root = root_element) root->notify_subtree_post_order(this);
  surface = nullptr;
  refresh();
}

bool window::change_frame_kind(int32_t kind) {
  surface = nullptr;
  return mswin::window::change_frame_kind(kind);
}

void window::set_transparency_mode(uint8_t mode) {
  transparency_mode = mode;
  surface = nullptr;
}

}  // namespace gdi
