// How the clipboard functions reach the platform clipboard (internal to mswin/clipboard*.cpp):
// each call first makes sure the HTML and picture conversions of the desktop targets are in place.
#pragma once

#include <cstdint>

namespace html::clipboard {

// Hands the platform layer the engine's CF_HTML builder and PNG reader and writer, once.
void install_clipboard_codecs();

bool open_clipboard();
bool available(uint32_t format);
int available_formats();

}  // namespace html::clipboard
