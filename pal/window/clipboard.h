// pal clipboard: stands in for the Windows clipboard (OpenClipboard, EmptyClipboard,
// CountClipboardFormats, EnumClipboardFormats, IsClipboardFormatAvailable, GetClipboardData,
// SetClipboardData, RegisterClipboardFormatW) over the desktop's CLIPBOARD selection.
//
// The layer keeps what the process wrote (its store) as blocks of the engine's formats. With the
// GTK driver it owns the selection through GtkClipboard and serves each target from the store on
// request (clipboard_targets.h maps formats to targets); what another program offers is read
// synchronously, each request waiting at most 2,000 ms on a connection of the layer's own, so
// that no window procedure runs meanwhile. The headless driver's clipboard is the store alone.
// Writing needs the clipboard open; the store is offered when the outermost close ends a session
// that changed it. Calls from threads other than the main one see the store only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pal/window/clipboard_blocks.h"
#include "pal/window/window.h"

namespace pal {

// The id of a registered format, 0xC000 and up; names are compared without regard to ASCII case,
// and the same name always gives the same id. 0 for an empty name.
uint32_t register_clipboard_format(std::u16string_view name);
// The name of a registered format; empty for any other id.
std::u16string clipboard_format_name(uint32_t format);

// False while another thread has it open; opening again on the same thread nests.
bool open_clipboard(window_handle owner = 0);
// Ends one open; the outermost close offers what the session wrote. False when not open here.
bool close_clipboard();
// Removes every format and makes the process the clipboard's owner; needs the clipboard open.
bool empty_clipboard();
// Adds or replaces a format's block; needs the clipboard open. A null block is refused.
bool set_clipboard_data(uint32_t format, global_memory block);
// The format's block, valid while it is held; null when absent or the clipboard is not open here.
global_memory get_clipboard_data(uint32_t format);

int count_clipboard_formats();
// The format listed after `format` (0: the first); 0 after the last.
uint32_t enum_clipboard_formats(uint32_t format);
bool is_clipboard_format_available(uint32_t format);

// GetClipboardSequenceNumber: grows on every change of the clipboard's content, each write
// session of this process that changed it and, under GTK, each change of the selection's owner.
uint32_t clipboard_sequence_number();

// Tests, headless: while set, set_clipboard_data refuses every block (a clipboard that cannot be
// written).
void set_headless_clipboard_refusing(bool refusing);

}  // namespace pal
