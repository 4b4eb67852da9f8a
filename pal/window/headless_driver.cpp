// The headless driver: windows exist only in the layer's table and paint into memory; monitors and
// the decoration of captioned windows are the ones a test sets (one 1920 x 1080 monitor, no
// decoration by default). Drags of a window's frame are left to the layer; the input method is the
// tests' (input_method.h).
#include <cstdlib>
#include <functional>
#include <mutex>
#include <utility>

#include "pal/display.h"
#include "pal/window/input_method.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_drag.h"
#include "pal/window/window_driver.h"

namespace pal {

namespace {

std::mutex monitors_lock;
std::vector<monitor_info>& set_monitors() {
  static auto* list = new std::vector<monitor_info>;
  return *list;
}

std::function<void(window_handle)>& input_method_reset_hook() {
  static auto* hook = new std::function<void(window_handle)>;
  return *hook;
}

frame_extents& decoration() {
  static frame_extents extents;
  return extents;
}

int headless_dpi() {
  const char* text = std::getenv(headless_dpi_variable);
  int dpi = text ? std::atoi(text) : 0;
  return dpi > 0 && dpi <= 4800 ? dpi : 96;  // as the display service reads it
}

class headless_driver final : public window_detail::window_driver {
 public:
  const char* name() const override { return "headless"; }
  void created(const window_detail::native_window&) override {}
  void destroyed(window_handle) override {}
  void placed(window_handle, const window_rect&) override {}
  void shown(window_handle, window_detail::shown_state, bool) override {}
  void restyled(const window_detail::native_window&) override {}
  void caption_changed(window_handle, const std::u16string&) override {}
  void presented(window_handle, const window_rect&) override {}
  void cursor_changed(const cursor_value&) override {}
  bool capture(window_handle) override { return true; }
  void activate(window_handle) override {}
  // No window manager draws decorations around headless windows, unless a test stands one in.
  frame_extents extents(window_handle w) override {
    if (parent_window(w) || window_detail::self_framed(w)) return {};
    std::lock_guard guard(monitors_lock);
    return decoration();
  }
  std::vector<monitor_info> monitors() override {
    std::lock_guard guard(monitors_lock);
    if (!set_monitors().empty()) return set_monitors();
    monitor_info m;
    m.bounds = {0, 0, 1920, 1080};
    m.work_area = {0, 0, 1920, 1040};
    m.primary = true;
    m.dpi = headless_dpi();
    return {m};
  }
  bool screen_pixels(const window_rect&, pixel_image&) override { return false; }
  uint32_t double_click_time() override { return 400; }
  int double_click_distance() override { return 5; }
  void input_method_reset(window_handle w) override {
    if (std::function<void(window_handle)> hook = input_method_reset_hook()) hook(w);
  }
};

}  // namespace

void set_headless_monitors(std::vector<monitor_info> list) {
  std::lock_guard guard(monitors_lock);
  set_monitors() = std::move(list);
}

void set_headless_frame_extents(frame_extents extents) {
  std::lock_guard guard(monitors_lock);
  decoration() = extents;
}

void set_headless_input_method_reset(std::function<void(window_handle)> on_reset) {
  input_method_reset_hook() = std::move(on_reset);
}

namespace window_detail {
window_driver* make_headless_driver() { return new headless_driver; }
}  // namespace window_detail

}  // namespace pal
