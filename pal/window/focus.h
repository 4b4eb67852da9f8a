// pal focus, activation and mouse capture, standing in for SetFocus/GetFocus, SetActiveWindow/
// GetActiveWindow, SetCapture/ReleaseCapture/GetCapture and their messages.
#pragma once

#include "pal/window/window.h"

namespace pal {

// Gives the keyboard focus to a window (activating its top-level first): WM_KILLFOCUS to the old
// one and WM_SETFOCUS to the new one, each with the other in wParam. Answers the previous focus;
// 0 and no change for a dead or disabled window.
window_handle set_focus(window_handle window);
window_handle focus_window();

// Makes a top-level the active window (0: none of ours): WM_ACTIVATE with WA_INACTIVE to the old
// one, WM_ACTIVATEAPP to every top-level when the application gains or loses activation, and
// WM_ACTIVATE with `how` (WA_ACTIVE or WA_CLICKACTIVE) to the new one, the other in lParam.
// Answers the previous active window; 0 and no change for a dead, disabled or child window.
window_handle set_active_window(window_handle window, int how = 1);
window_handle active_window();

// The top-level window holding `window`; 0 for a dead handle.
window_handle top_level_window(window_handle window);

// Mouse capture: every mouse message goes to the holder until released. The old holder hears
// WM_CAPTURECHANGED with the new one (0 on release) in lParam. set_capture answers the previous
// holder; 0 and no change for a dead handle.
window_handle set_capture(window_handle window);
bool release_capture();
window_handle capture_window();

// The platform broke the capture (a grab lost): the holder hears WM_CAPTURECHANGED with 0.
void native_capture_lost();

}  // namespace pal
