// gdi::popup's painting into the back buffer, into the layered window and into a device context.
#include "gool/gdi/popup.h"

#include "gool/bitmap.h"
#include "gool/gdi/window.h"
#include "html/dom/element.h"
#include "pal/gdiplus/bitmap.h"

namespace gdi {

namespace {

using rect = gool::geom::rect_t<int>;

}  // namespace

tool::handle<mswin::popup> window::make_popup() { return tool::handle<mswin::popup>(new gdi::popup()); }

bool popup::paint_dc(pal::paint_info& p, rect area) {
  tool::handle<html::element> e(root());
  tool::handle<html::view> v(owner_view());
  if (!e || !v || !p.context) return false;
  if (area.empty()) area = {0, 0, size.x - 1, size.y - 1};
  if (area.empty()) return false;
  tool::handle<gp::bitmap> bits = gp::bitmap::create(area.width(), area.height(), gp::pixel_format::pargb32);
  if (!bits) return false;
  // The plain class paints on white; a layered popup keeps what the element leaves transparent.
  tool::handle<graphics> g = graphics::from_image(bits, is_layered() ? 0u : 0xFFFFFFFFu);
  if (!g || !g->gp_graphics()) return false;
  mswin::paint_popup_element(v, e, g, {-area.left, -area.top});
  g = nullptr;
  copy_to_context(p.context, bits, area);
  dirty_area = {0, 0, -1, -1};
  return true;
}

bool popup::update_layered() {
  tool::handle<html::element> e(root());
  tool::handle<html::view> v(owner_view());
  if (!e || !v || !hwnd || size.x <= 0 || size.y <= 0) return false;
  tool::handle<gp::bitmap> bits = gp::bitmap::create(size.x, size.y, gp::pixel_format::pargb32);
  if (!bits) return false;
  tool::handle<graphics> g = graphics::from_image(bits, 0u);
  if (!g || !g->gp_graphics()) return false;
  mswin::paint_popup_element(v, e, g, {0, 0});
  g = nullptr;
  mswin::layered_update(hwnd, bitmap_picture(bits));
  dirty_area = {0, 0, -1, -1};
  return true;
}

bool popup::print_client(uintptr_t dc, const rect& area) {
  pal::paint_info p;
  p.context = reinterpret_cast<cairo_t*>(dc);
  return paint_dc(p, area);
}

}  // namespace gdi
