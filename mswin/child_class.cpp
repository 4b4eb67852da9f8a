// The child window class of engine documents and the three messages engine windows answer,
// registered once per process on the main thread.
#include <atomic>
#include <mutex>

#include "mswin/desktop_services.h"
#include "mswin/system_color.h"
#include "mswin/window.h"
#include "pal/window/window_constants.h"

namespace mswin {

namespace {
std::atomic<uint32_t> whois{0}, idle{0}, tray{0};
std::atomic<bool> class_registered{false};
std::mutex register_lock;
}  // namespace

uint32_t whois_message() { return whois.load(std::memory_order_acquire); }
uint32_t idle_message() { return idle.load(std::memory_order_acquire); }
uint32_t tray_callback_message() { return tray.load(std::memory_order_acquire); }

bool register_child_class() {
  std::lock_guard<std::mutex> guard(register_lock);
  if (class_registered.load()) return true;
  whois.store(pal::register_message(u"VelkinWhois"), std::memory_order_release);
  idle.store(pal::register_message(u"VelkinIdle"), std::memory_order_release);
  tray.store(pal::register_message(u"VelkinTrayCallback"), std::memory_order_release);
  pal::window_class cls;
  cls.name = child_class_name;
  cls.style = pal::CS_HREDRAW | pal::CS_VREDRAW;
  cls.procedure = child_window_proc;
  cls.cursor.theme_name = pal::system_cursor_name(0);
  if (!pal::register_class(cls)) return false;
  class_registered.store(true);
  install_system_color();
  install_desktop_services();
  return true;
}

}  // namespace mswin
