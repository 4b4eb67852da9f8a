// The system clipboard as controls reach it: the platform layer installs its functions; without
// them (headless runs and tests) an in-process store stands in, which a test may also close to
// see a clipboard that cannot be opened.
#pragma once

#include <cstdint>
#include <functional>

#include "tool/slice.h"
#include "tool/string.h"

namespace html::clipboard {

struct system_functions {
  // Opens the clipboard and reports each available kind (clipboard_format bits) once; false when
  // it cannot be opened.
  bool (*enum_formats)(const std::function<void(uint32_t kind)>& report) = nullptr;
  // The clipboard's text (control characters other than tab, LF and CR read as '?'); false when
  // it cannot be opened or holds no text.
  bool (*get_text)(tool::wstring& out) = nullptr;
  // Empties the clipboard and writes the text while it is open once; false, the clipboard left as
  // it was, when it cannot be opened.
  bool (*set_text)(tool::wchars text) = nullptr;
};

// Installs the platform's functions (null: back to the in-process store).
void install_system_functions(const system_functions* fns);

bool enum_formats(const std::function<void(uint32_t kind)>& report);
// The kinds available, OR-ed; 0 when the clipboard cannot be opened.
uint32_t available_formats();
bool get_text(tool::wstring& out);
bool set_text(tool::wchars text);

// The in-process store: emptied, or closed so that every call fails (tests).
void reset_local_store();
void set_local_store_open(bool open);

}  // namespace html::clipboard
