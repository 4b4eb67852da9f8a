// The installed desktop services; each call falls back to the absent answer when none is there.
// Installing happens at start, before controls run, so the table is read without a lock.
#include "html/view/desktop_services.h"

namespace html {

namespace {
desktop_services& installed() {
  static desktop_services services;
  return services;
}
}  // namespace

desktop_services install_desktop_services(const desktop_services& services) {
  desktop_services before = installed();
  installed() = services;
  return before;
}

uint32_t clipboard_kinds() {
  auto f = installed().clipboard_kinds;
  return f ? f() : 0;
}

bool read_clipboard_text(tool::wstring& out) {
  auto f = installed().read_clipboard_text;
  return f && f(out);
}

bool replace_clipboard_text(tool::wchars text) {
  auto f = installed().replace_clipboard_text;
  return f && f(text);
}

void warning_beep() {
  if (auto f = installed().warning_beep) f();
}

}  // namespace html
