// The window's media variables: the inputs gathered from the window, the screen, the seat and the
// application, then written in their fixed order after the view's own. A ratio over a zero height
// is 0, and the resolution names appear as one value only when both axes agree.
#include "mswin/window_media.h"

#include <algorithm>

#include "gool/application.h"
#include "gool/theme.h"
#include "mswin/system_metrics.h"
#include "mswin/window.h"
#include "pal/display.h"
#include "pal/window/monitors.h"
#include "tool/async/os_version.h"

namespace mswin {

namespace {

constexpr uint32_t px_unit = 7;

void set(html::media_var_map& vars, const char* name, const tool::value& v) { vars[tool::string(name)] = v; }
void set_bool(html::media_var_map& vars, const char* name, bool on) { set(vars, name, tool::value(on)); }
void set_int(html::media_var_map& vars, const char* name, int32_t n) { set(vars, name, tool::value(n)); }
// A px length holds thousandths of a pixel.
void set_px(html::media_var_map& vars, const char* name, int pixels) {
  int64_t thousandths = std::clamp<int64_t>(int64_t(pixels) * 1000, INT32_MIN, INT32_MAX);
  set(vars, name, tool::value::make_length(int32_t(thousandths), px_unit));
}
void set_text(html::media_var_map& vars, const char* name, const std::string& text) {
  set(vars, name, tool::value(tool::wstring(tool::chars(text.data(), text.size()))));
}
double ratio(int width, int height) { return height == 0 ? 0.0 : double(width) / double(height); }

// One value when the axes agree, else only the smaller as min and the larger as max.
void set_resolution(html::media_var_map& vars, gool::geom::point_t<int> axes, const char* one, const char* min,
                    const char* max, int32_t physical) {
  if (axes.x == axes.y) {
    set_int(vars, one, axes.x);
    if (physical >= 0) set_int(vars, "physical-resolution", physical > 0 ? physical : 1);
  }
  set_int(vars, min, std::min(axes.x, axes.y));
  set_int(vars, max, std::max(axes.x, axes.y));
}

}  // namespace

int32_t color_count_of(int bits_per_pixel, bool palette, int palette_size) {
  if (palette) return int32_t(palette_size);
  if (bits_per_pixel <= 0) return 1;
  uint64_t count = bits_per_pixel >= 32 ? 0xFFFFFFFFull : (uint64_t(1) << bits_per_pixel);
  return int32_t(uint32_t(std::min<uint64_t>(count, 0xFFFFFFFFull)));
}

int pixels_per_cm(int pixels, int millimetres, int ppi) {
  if (millimetres <= 0) return ppi * 100 / 254;
  return int(int64_t(pixels) * 10 / millimetres);
}

void write_window_media_vars(html::media_var_map& vars, const window_media_inputs& in) {
  set_px(vars, "width", in.window.x);
  set_px(vars, "height", in.window.y);
  set_px(vars, "min-width", 0);
  set_px(vars, "min-height", 0);
  set_px(vars, "max-width", in.full_screen.x);
  set_px(vars, "max-height", in.full_screen.y);
  set(vars, "aspect-ratio", tool::value(ratio(in.window.x, in.window.y)));
  set_int(vars, "monitors", in.monitors);
  set_px(vars, "device-width", in.work_area.x);
  set_px(vars, "device-height", in.work_area.y);
  set(vars, "device-aspect-ratio", tool::value(ratio(in.work_area.x, in.work_area.y)));
  set_bool(vars, "orientation-portrait", in.work_area.x < in.work_area.y);
  set_bool(vars, "orientation-landscape", in.work_area.y < in.work_area.x);
  set_int(vars, "color", in.bits_per_pixel);
  set_int(vars, "color-index", in.color_count);
  set_bool(vars, "supports-filters", in.supports_filters);
  set_bool(vars, "supports-printing", in.supports_printing);

  set_resolution(vars, in.ppi, "resolution", "min-resolution", "max-resolution", in.physical_resolution);
  set_resolution(vars, in.ppcm, "resolution-dpcm", "min-resolution-dpcm", "max-resolution-dpcm", -1);

  set_bool(vars, "high-contrast", false);
  set_bool(vars, "contrast-screen", false);
  set_bool(vars, "has-pen", in.pen);
  set_bool(vars, "has-mouse", in.mouse);
  set_bool(vars, "has-mouse-wheel", in.mouse_wheel);
  set_bool(vars, "has-horizontal-mouse-wheel", false);
  set_bool(vars, "has-touch-screen", in.digitizer & 0x01);
  set_bool(vars, "has-touch-external", in.digitizer & 0x02);
  set_bool(vars, "has-pen-screen", in.digitizer & 0x04);
  set_bool(vars, "has-pen-external", in.digitizer & 0x08);
  set_bool(vars, "has-multi-touch", in.digitizer & 0x40);
  set_bool(vars, "screen-reader", false);
  set_bool(vars, "slow-machine", in.slow_machine);
  set(vars, "engine", tool::value(u"velkin"));
  set_int(vars, "engine-version-minor", 0x70000);
  set_int(vars, "engine-version-major", 0x40004);
  set_int(vars, "velkin", 4);
  set_text(vars, "os", in.os);
  set_text(vars, "platform", "Linux");
  set_bool(vars, "composition-supported", in.composition);

  if (in.theme != theme_presence::none) {
    bool styled = in.theme == theme_presence::visual_styles;
    set_bool(vars, "ux-themes", styled);
    set_bool(vars, "old-themes", styled && in.os_version_code < tool::os_windows_vista);
    set_bool(vars, "new-themes", styled && in.os_version_code >= tool::os_windows_vista);
  }

  set_int(vars, "graphics-layer", in.graphics_layer);
  set_bool(vars, "ui-blurbehind", in.composition);
  uint32_t c = in.window_color;
  uint32_t luminance = 77 * (c & 0xFF) + 151 * ((c >> 8) & 0xFF) + 28 * ((c >> 16) & 0xFF);
  bool light = !in.prefers_dark && luminance >= 32768;
  set(vars, "ui-ambience", tool::value(light ? u"light" : u"dark"));
}

// ---- The window's side

int32_t window::graphics_layer() { return backend_name() == tool::chars("gdi+") ? 1 : target_code(); }

void window::update_media_variables() {
  html::view::update_media_variables();
  window_media_inputs in;
  pal::display_capabilities caps = pal::display().capabilities();
  std::vector<pal::monitor_info> list = pal::monitors();
  auto primary = std::find_if(list.begin(), list.end(), [](const pal::monitor_info& m) { return m.primary; });
  if (primary == list.end() && !list.empty()) primary = list.begin();

  // A maximized window's client area: the primary work area less a caption.
  pal::window_rect work = pal::system_work_area();
  in.full_screen = {work.width(), std::max(0, work.height() - device_metric(SM_CYCAPTION))};
  in.ppi = pixels_per_inch();
  in.pen = caps.pen, in.mouse = caps.mouse, in.mouse_wheel = caps.mouse_wheel, in.slow_machine = false;
  in.digitizer = (caps.touch_screen ? 0x01u : 0u) | (caps.multi_touch ? 0x40u : 0u);
  in.work_area = work.empty() ? in.full_screen : gool::geom::point_t<int>{work.width(), work.height()};
  in.bits_per_pixel = caps.bits_per_pixel;
  in.color_count = color_count_of(caps.bits_per_pixel, false, 0);
  int screen_width = primary == list.end() ? 0 : primary->bounds.width();
  int screen_height = primary == list.end() ? 0 : primary->bounds.height();
  int width_mm = primary == list.end() ? 0 : primary->width_mm;
  int height_mm = primary == list.end() ? 0 : primary->height_mm;
  if (width_mm <= 0 || height_mm <= 0) width_mm = height_mm = 0;  // either unknown: both from the ppi
  in.ppcm = {pixels_per_cm(screen_width, width_mm, in.ppi.x), pixels_per_cm(screen_height, height_mm, in.ppi.y)};
  pal::window_rect client;
  in.window = hwnd() && pal::client_rect(hwnd(), client) ? gool::geom::point_t<int>{client.width(), client.height()}
                                                         : in.full_screen;
  in.monitors = int(list.size());
  in.physical_resolution = physical_resolution;
  gool::application* app = graphics_application();
  in.supports_filters = app && app->supports_filters();
  in.supports_printing = app && app->supports_printing();
  tool::value os;
  if (variable(tool::chars("os"), os) && os.is_string()) {
    tool::string text(os.to_string().view());
    in.os.assign(text.view().start, text.view().length);
  } else {
    in.os = tool::os_name();
  }
  in.composition = caps.composited;
  // The native theme, made when missing: visual styles or the classic look.
  tool::handle<gool::theme> native = gool::theme::instance(gool::theme_get);
  in.theme = !native                        ? theme_presence::none
             : native->uses_visual_styles() ? theme_presence::visual_styles
                                            : theme_presence::classic;
  in.os_version_code = tool::os_version_code();
  in.graphics_layer = graphics_layer();
  in.window_color = pal::display().sys_color(pal::color_window);
  in.prefers_dark = caps.prefers_dark;
  write_window_media_vars(media_vars_of(), in);
}

}  // namespace mswin
