// The engine options of set_option: process-wide settings (read when what they govern is made)
// and window options applied on the window's UI thread.
#include <mutex>

#include "api/ui_call.h"
#include "api/window_functions.h"
#include "gool/picture_cache.h"
#include "gool/process_services.h"
#include "gool/resolution.h"
#include "html/view/debug_mode.h"
#include "html/view/view.h"
#include "mswin/switches.h"
#include "mswin/window.h"
#include "tool/archive.h"
#include "tool/async/http_settings.h"
#include "vks/bindings/init_script.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/watchdog.h"
#include "vks/runtime/vm.h"

namespace api {

namespace {

std::mutex& script_lock() {
  static std::mutex* m = new std::mutex();
  return *m;
}
tool::string& stored_init_script() {
  static tool::string* s = new tool::string();
  return *s;
}

enum option_code : uint32_t {
  option_window_exists = 1,
  option_connect_timeout = 2,
  option_certificate_policy = 3,
  option_alpha_surface = 6,
  option_script_features = 8,
  option_backend = 9,
  option_debug_mode = 10,
  option_ux_theming = 11,
  option_layered = 12,
  option_init_script = 13,
  option_main_window = 14,
  option_max_response = 15,
  option_dip_units = 16,
  option_archive_item_limit = 17,
  option_script_time_limit = 18,
  option_script_heap_limit = 19,
  option_picture_budget = 20,
};

bool process_option(uint32_t option, uintptr_t value) {
  switch (option) {
    case option_connect_timeout:
    case option_certificate_policy:
    case option_max_response:
      return html::get_http_settings().set(int(option), int64_t(value));
    case option_backend:
      mswin::set_backend_code(int32_t(value));
      return true;
    case option_ux_theming:
      // The theming flag selects the classic sheet; the option asks for the other one.
      gool::set_theming_flag(value == 0);
      return true;
    case option_init_script: {
      const char* text = reinterpret_cast<const char*>(value);
      std::lock_guard<std::mutex> g(script_lock());
      stored_init_script() = text ? tool::string(tool::chars(text)) : tool::string();
      // Every window's root documents run it.
      vks::set_init_script(text ? tool::chars(text) : tool::chars());
      return true;
    }
    case option_script_features:
      vks::set_default_features(uint32_t(value));
      return true;
    case option_debug_mode:
      html::set_process_debug_mode(uint8_t(value != 0));
      return true;
    case option_dip_units:
      gool::set_px_as_dip_default(value != 0);
      return true;
    case option_archive_item_limit:
      tool::archive::set_item_limit(uint64_t(value));
      return true;
    case option_script_time_limit:
      // Milliseconds; 0 lets a call run as long as it takes.
      vks::set_script_time_limit(value > UINT32_MAX ? UINT32_MAX : uint32_t(value));
      return true;
    case option_script_heap_limit:
      vks::set_window_heap_limit(uint64_t(value));
      return true;
    case option_picture_budget:
      gool::set_decoded_picture_budget(uint64_t(value));
      return true;
    default:
      return false;
  }
}

bool window_option(html::view* v, uint32_t option, uintptr_t value) {
  switch (option) {
    case option_window_exists:
      return true;
    case option_alpha_surface:
      return run_on_ui(v, [&] {
        auto* w = dynamic_cast<mswin::window*>(v);
        if (!w) return false;
        w->set_transparent(value != 0);  // drops the surface: the next paint makes it anew
        return true;
      });
    case option_layered:
      return run_on_ui(v, [&] {
        v->set_layered(value != 0);
        return true;
      });
    case option_script_features:
    case option_debug_mode:
      return run_on_ui(v, [&] {
        if (option == option_debug_mode) v->set_debug_mode(value ? 1 : 0);
        v->set_machine_option(int(option), int64_t(value));
        return true;
      });
    case option_main_window:
      return run_on_ui(v, [&] {
        v->main_window = value != 0;
        return true;
      });
    case option_dip_units:
      return run_on_ui(v, [&] {
        v->px_as_dip_ = value != 0;
        v->relayout_at_client_size();
        return true;
      });
    default:
      return false;
  }
}

// Options that never look at the window.
bool ignores_window(uint32_t option) {
  return option == option_connect_timeout || option == option_certificate_policy || option == option_backend ||
         option == option_ux_theming || option == option_init_script || option == option_max_response ||
         option == option_archive_item_limit || option == option_script_time_limit ||
         option == option_script_heap_limit || option == option_picture_budget;
}

}  // namespace

VBOOL set_option(HWINDOW hwnd, uint32_t option, uintptr_t value) {
  return guarded<VBOOL>(0, [&]() -> VBOOL {
    if (option == 0 || option == 4 || option == 5 || option == 7 || option > option_picture_budget) return 0;
    if (!hwnd || ignores_window(option)) return process_option(option, value) ? 1 : 0;
    tool::handle<html::view> v = find_view(hwnd);
    if (!v) return 0;
    return window_option(v, option, value) ? 1 : 0;
  });
}

tool::string init_script() {
  std::lock_guard<std::mutex> g(script_lock());
  return stored_init_script();
}

}  // namespace api
