// The desktop services of documents over html::clipboard (the pal clipboard, its store alone
// headless, and the drag data of selections) and pal's counted warning beep.
#include "mswin/desktop_services.h"

#include "html/view/desktop_services.h"
#include "mswin/clipboard.h"
#include "pal/window/warning_beep.h"

namespace mswin {

namespace {

uint32_t clipboard_kinds() {
  uint32_t kinds = 0;
  html::clipboard::enum_formats([&](uint32_t kind) {
    kinds |= kind;
    return true;
  });
  return kinds;
}

bool read_clipboard_text(tool::wstring& out) { return html::clipboard::get_text(out); }
bool replace_clipboard_text(tool::wchars text) { return html::clipboard::replace_text(text); }

}  // namespace

void install_desktop_services() {
  html::desktop_services services;
  services.clipboard_kinds = clipboard_kinds;
  services.read_clipboard_text = read_clipboard_text;
  services.replace_clipboard_text = replace_clipboard_text;
  services.replace_clipboard_selection = html::clipboard::put_selection;
  services.read_clipboard = html::clipboard::get;
  services.selection_drag_data = html::clipboard::selection_data;
  services.warning_beep = pal::warning_beep;
  html::install_desktop_services(services);
}

}  // namespace mswin
