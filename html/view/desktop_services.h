// html::desktop_services: the clipboard, the drag data of a selection and the warning beep as
// controls reach them. The engine's window layer installs its functions at start (as it installs
// the system colours); until then an in-process text store stands in for the clipboard (headless
// runs and tests) and the beep is only counted. Installed functions are called on the UI thread.
#pragma once

#include <cstdint>

#include "tool/handle.h"
#include "tool/string.h"

namespace html {
namespace clipboard {
class data;
}

class view;
class view_selection;

struct desktop_services {
  // The kinds the clipboard holds (html::clipboard::clipboard_format bits); 0 when it is empty or
  // cannot be opened.
  uint32_t (*clipboard_kinds)() = nullptr;
  // The clipboard's text; false when it holds none or cannot be opened.
  bool (*read_clipboard_text)(tool::wstring& out) = nullptr;
  // Replaces the clipboard's content by the text, emptying and writing in one open; false, with
  // the content left as it was, when the clipboard cannot be opened.
  bool (*replace_clipboard_text)(tool::wchars text) = nullptr;
  // Replaces the clipboard's content by a selection of the view's document: its text and its
  // CF_HTML block, in one open; false, with the content left as it was, when it cannot be opened.
  bool (*replace_clipboard_selection)(html::view* v, const html::view_selection& s) = nullptr;
  // The clipboard's items of the wanted kinds (html::clipboard::clipboard_format bits); null when
  // it holds none of them or cannot be opened.
  tool::handle<html::clipboard::data> (*read_clipboard)(uint32_t wanted) = nullptr;
  // What a drag of a selection of the view's document carries: its text and, for a range or
  // cells, its HTML; null when nothing could be built.
  tool::handle<html::clipboard::data> (*selection_drag_data)(html::view* v, const html::view_selection& s) = nullptr;
  // The warning beep that answers refused input.
  void (*warning_beep)() = nullptr;
};

// Installs the services (a null member: the stand-in serves) and answers the ones before.
desktop_services install_desktop_services(const desktop_services& services);

// ---- What controls call
uint32_t clipboard_kinds();
// Whether the clipboard offers text.
bool clipboard_has_text();
// Units below 32 other than tab, LF and CR read as '?' from the stand-in store, as from the system.
bool read_clipboard_text(tool::wstring& out);
bool replace_clipboard_text(tool::wchars text);
// The stand-in store offers its text alone.
tool::handle<html::clipboard::data> read_clipboard(uint32_t wanted);
// Without an installed function a selection cannot be written: false.
bool replace_clipboard_selection(html::view* v, const html::view_selection& s);
// Without an installed function a selection has no drag data: null.
tool::handle<html::clipboard::data> selection_drag_data(html::view* v, const html::view_selection& s);
// Counts the beep, then sounds it through the installed function.
void warning_beep();
// The beeps asked for so far in this process.
uint64_t warning_beep_count();

// ---- The stand-in store (tests): emptied, or closed so that every call fails.
void reset_local_clipboard();
void set_local_clipboard_open(bool open);

}  // namespace html
