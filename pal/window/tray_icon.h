// pal notification-area icons, standing in for Shell_NotifyIconW and Shell_NotifyIconGetRect: an
// icon is known by its window and identifier; with the GTK driver it is a GtkStatusIcon whose left
// and right button releases are posted to the window as its callback message (lParam WM_LBUTTONUP
// or WM_RBUTTONUP, wParam the identifier). Headless, the layer only keeps the record below, so that
// tests can see what was asked. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "pal/cursor.h"
#include "pal/window/window.h"

namespace pal {

// The operations.
inline constexpr uint32_t NIM_ADD = 0;
inline constexpr uint32_t NIM_MODIFY = 1;
inline constexpr uint32_t NIM_DELETE = 2;
// The parts of the record an add or modify sets.
inline constexpr uint32_t NIF_MESSAGE = 1;
inline constexpr uint32_t NIF_ICON = 2;
inline constexpr uint32_t NIF_TIP = 4;
// The characters of the tip.
inline constexpr size_t tray_tip_capacity = 128;

struct tray_icon_data {
  window_handle window = 0;
  uint32_t id = 0;
  uint32_t flags = 0;             // NIF_* bits
  uint32_t callback_message = 0;  // NIF_MESSAGE
  cursor_value icon;              // NIF_ICON: the picture (straight alpha; a theme name is not used)
  std::u16string tip;             // NIF_TIP: at most tray_tip_capacity units are kept
};

// Adds, modifies or deletes the icon of (window, id). Add fails for a dead window or an icon that
// exists; modify and delete fail for one that does not. A modify keeps what its flags leave out.
bool notify_tray_icon(uint32_t operation, const tray_icon_data& data);

// The icon's place on the screen (device pixels, right and bottom outside). False when there is no
// such icon or it is not shown in a tray (always headless).
bool tray_icon_rect(window_handle window, uint32_t id, window_rect& out);

// What the layer was asked for one icon, kept after it is deleted (window handles are not reused).
struct tray_icon_record {
  int adds = 0, modifies = 0, deletes = 0;  // the operations that succeeded
  bool present = false;                     // added and not deleted since
  uint32_t callback_message = 0;
  cursor_value icon;  // the last picture set; empty: none
  std::u16string tip;
};
// False when the layer never added an icon of (window, id).
bool tray_icon_record_of(window_handle window, uint32_t id, tray_icon_record& out);

}  // namespace pal
