// The default backend's application: creation, the device, and the surfaces over bitmaps.
#include "gool/d2d/application.h"

#include "gool/d2d/bitmap_graphics.h"
#include "gool/d2d/path.h"
#include "gool/d2d/print_target.h"
#include "gool/d2d/window.h"
#include "gool/d2d/print_view.h"
#include "mswin/frame.h"
#include "html/layout/text_layout_block.h"

namespace d2d {

namespace pg = pal::gfx2d;

tool::handle<application> create_application() { return create_application_with(2); }

tool::handle<application> create_application_with(int factory_face) {
  tool::handle<pg::font_factory> fonts = pg::font_factory::create();
  tool::handle<application> app;
  if (fonts && fonts->has_color_glyphs()) {
    auto* plus = new application_plus();
    plus->color_fonts = fonts;
    app = plus;
  } else {
    app = new application();
  }
  app->fonts = fonts;
  app->system_fonts = pg::font_collection::system();
  app->factory = pg::factory::create(factory_face);
  if (!app->factory) return nullptr;
  app->factory1 = app->factory->face(1);
  if (app->factory1) app->factory2 = app->factory->face(2);
  return app;
}

application::~application() = default;

const void* application::class_token() {
  static const char token = 0;
  return &token;
}

void application::shutdown() {
  tool::handle<application> keep(this);  // the singleton's reference may be the last one
  mswin::application::shutdown();
  system_fonts = nullptr;
  fonts = nullptr;
  factory1 = factory2 = nullptr;
  factory = nullptr;
}

bool application::is_ready() const { return factory && fonts && image_decoder(); }

tool::handle<gool::path> application::create_path() { return new d2d::path(); }

bool application::create_window(tool::handle<html::view>& out, const html::window_params& params) {
  out = new d2d::window(params);
  return true;
}

bool application::create_print_view(tool::handle<html::view>& out, const html::window_params& params) {
  tool::handle<print_view> v(new print_view(params));
  v->graphics_app = this;
  if (params.parent) v->set_parent_view(params.parent.ptr());
  out = v.ptr();
  return true;
}

bool application::create_frame(tool::handle<html::view>& out, const html::window_params& params) {
  tool::handle<mswin::frame<d2d::window>> f(new mswin::frame<d2d::window>(params));
  out = f.ptr();
  return f->create(params);
}

bool application::create_dialog(tool::handle<html::view>& out, const html::window_params& params) {
  tool::handle<mswin::dialog<d2d::window>> d(new mswin::dialog<d2d::window>(params));
  out = d.ptr();
  return d->create(params);
}

bool application::create_print_target(tool::handle<gool::print_target>& out) {
  out = new d2d_print_target();
  return true;
}

bool application::create_dx_window(tool::handle<html::view>& out, const html::window_params& params,
                                   void* swap_chain) {
  auto* host = static_cast<cairo_surface_t*>(swap_chain);
  if (!host || cairo_surface_get_type(host) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  out = new d2d::dx_window(params, host);
  return true;
}

tool::handle<gool::text_layout> application::create_text_layout(tool::wchars text) {
  return html::text_layout_block::create_detached(text);
}

pg::device* application::d3d_device() {
  if (device) return device;
  // The CPU device draws the same pixels for both codes; code 3 keeps its name.
  if (mswin::backend_code() == backend_d2d) {
    device = new pg::device(pg::device::hardware);
    return device;
  }
  device = new pg::device(pg::device::software);
  mswin::set_backend_code(backend_d2d_warp);
  return device;
}

bool application::d2d_device(tool::handle<pg::device>& out) {
  pg::device* d = d3d_device();
  if (!d || !factory1) return false;
  out = d;
  return true;
}

tool::handle<gool::graphics> application::create_bitmap_graphics(gool::graphics* parent,
                                                                 gool::bitmap* target,
                                                                 gool::argb clear_color) {
  auto* surface = dynamic_cast<d2d::graphics*>(parent);
  if (!surface || !target) return nullptr;
  return bitmap_graphics::create(*surface, target, clear_color);
}

tool::handle<gool::graphics> application::create_bitmap_bits_graphics(gool::bitmap* target,
                                                                      gool::argb clear_color,
                                                                      bool /*quality*/) {
  if (!target) return nullptr;
  return bitmap_bits_graphics::create(target, clear_color);
}

}  // namespace d2d
