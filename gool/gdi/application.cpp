// The GDI+ backend's application: start and stop of the layer, paths and bitmap surfaces.
#include "gool/gdi/application.h"

#include "gool/bitmap.h"
#include "gool/gdi/graphics.h"
#include "gool/gdi/path.h"
#include "gool/gdi/window.h"
#include "gool/gdi/print_view.h"
#include "mswin/frame.h"
#include "html/layout/text_layout_block.h"
#include "pal/gdiplus/startup.h"

namespace gdi {

tool::handle<application> create_application() {
  tool::handle<application> app(new application());
  if (pal::gdiplus::startup(app->token) != pal::gdiplus::status::ok) return nullptr;
  app->started = 1;
  return app;
}

application::~application() {
  if (is_ready()) pal::gdiplus::shutdown(token);
}

const void* application::class_token() {
  static const char token_ = 0;
  return &token_;
}

void application::shutdown() {
  tool::handle<application> keep(this);  // the singleton's reference may be the last one
  mswin::application::shutdown();
  if (is_ready()) {
    pal::gdiplus::shutdown(token);
    started = 0;
  }
}

tool::handle<gool::path> application::create_path() { return new gdi::path(); }

bool application::create_window(tool::handle<html::view>& out, const html::window_params& params) {
  out = new gdi::window(params);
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
  tool::handle<mswin::frame<gdi::window>> f(new mswin::frame<gdi::window>(params));
  out = f.ptr();
  return f->create(params);
}

bool application::create_dialog(tool::handle<html::view>& out, const html::window_params& params) {
  tool::handle<mswin::dialog<gdi::window>> d(new mswin::dialog<gdi::window>(params));
  out = d.ptr();
  return d->create(params);
}

tool::handle<gool::text_layout> application::create_text_layout(tool::wchars text) {
  return html::text_layout_block::create_detached(text);
}

tool::handle<gool::graphics> application::create_bitmap_graphics(gool::graphics*,
                                                                 gool::bitmap* target,
                                                                 gool::argb clear_color) {
  if (!target) return nullptr;
  return graphics::from_bitmap(target, clear_color, 0);
}

tool::handle<gool::graphics> application::create_bitmap_bits_graphics(gool::bitmap* target,
                                                                      gool::argb clear_color,
                                                                      bool quality) {
  if (!target) return nullptr;
  return bitmap_bits_graphics::create(target, clear_color, quality ? 1 : 0);
}

}  // namespace gdi
