// pal window geometry and shown state, standing in for SetWindowPos, ShowWindow, the window
// placement, IsWindowVisible/IsIconic/IsZoomed, EnableWindow and the screen/client conversions.
// Positions and sizes are device pixels; sizes clamp to 1..32767, positions to -32767..32767.
#pragma once

#include <cstdint>

#include "pal/window/window.h"

namespace pal {

// WM_WINDOWPOSCHANGED's lParam points to this record: the new position (relative to the parent's
// client area for a child), size and the SWP_ flags of the change (SWP_NOMOVE, SWP_NOSIZE when
// that did not change).
struct window_position {
  window_handle window = 0;
  int64_t insert_after = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  uint32_t flags = 0;
};

// WM_GETMINMAXINFO's lParam points to this record: the smallest and largest outer sizes the user
// may drag the window to (the procedure lowers or raises them; 0 components mean no limit).
struct min_max_info {
  struct size {
    int x = 0, y = 0;
  };
  size min_track, max_track;
};

// A top-level's size limits as client sizes: WM_GETMINMAXINFO's outer sizes less the decoration
// the window manager draws around the client area. 0 components are no limit.
struct size_limits {
  int min_width = 0, min_height = 0, max_width = 0, max_height = 0;
  friend bool operator==(const size_limits&, const size_limits&) = default;
};

struct window_placement {
  int show_command = 0;  // SW_HIDE, SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
  window_rect normal;    // the restored bounds
};

// Moves, sizes, orders (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or a sibling to go
// behind), shows or hides a window by its SWP_ flags, then sends WM_WINDOWPOSCHANGED when anything
// changed. SWP_FRAMECHANGED asks the window for its client area again (WM_NCCALCSIZE, as at its
// creation). False for a dead handle.
bool set_window_pos(window_handle window, int64_t insert_after, int x, int y, int cx, int cy,
                    uint32_t flags);
// Carries out a show command (SW_HIDE .. SW_MINIMIZE, SW_RESTORE): WM_SHOWWINDOW when visibility
// changes, the placement and WS_MINIMIZE/WS_MAXIMIZE, WM_WINDOWPOSCHANGED (and so WM_SIZE with
// SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED), activation unless the command or
// WS_EX_NOACTIVATE says otherwise. Answers whether the window was visible before; false for a dead
// handle or an unknown command, which change nothing.
bool show_window(window_handle window, int command);

bool is_window_visible(window_handle window);
bool is_iconic(window_handle window);
bool is_zoomed(window_handle window);

bool get_window_placement(window_handle window, window_placement& out);
// Sets the restored bounds, then carries out the show command.
bool set_window_placement(window_handle window, const window_placement& placement);

// The z-order of the top-level windows, bottom to top (topmost windows above the others).
std::vector<window_handle> top_level_windows();
// The visible window under a screen point (WindowFromPoint): the topmost top-level holding it, then
// its topmost visible child holding it, down to the deepest; 0 when none does.
window_handle window_from_point(int x, int y);

// Enables or disables input to the window (WS_DISABLED); WM_ENABLE on a change. Answers whether the
// window was disabled before.
bool enable_window(window_handle window, bool enable);
bool is_window_enabled(window_handle window);

bool client_to_screen(window_handle window, int& x, int& y);
bool screen_to_client(window_handle window, int& x, int& y);

// The platform moved or resized a top-level (a window manager's doing): the same messages as
// set_window_pos, without asking the platform again. During a drag (below) the window first hears
// WM_MOVING or WM_SIZING with the new rectangle; one it changes is placed by a corrective move.
void native_window_moved(window_handle window, const window_rect& bounds);
// The platform minimised or restored a shown top-level by itself (the window manager's doing):
// the placement and WS_MINIMIZE follow, and the window hears WM_WINDOWPOSCHANGED and so WM_SIZE
// (SIZE_MINIMIZED, or its restored state and client size) without the platform being asked again.
void native_window_minimized(window_handle window, bool minimized);

// Asks a top-level for its size limits (WM_GETMINMAXINFO), hands them to the platform and brings
// the window's size inside them. The layer asks by itself when a window is shown, when its style
// changes and when a sizing drag starts; set_window_pos keeps a top-level's size inside the limits
// last answered. False for a dead handle or a child window.
bool refresh_size_limits(window_handle window);
// The limits last answered; all 0 before any or for a child.
bool get_size_limits(window_handle window, size_limits& out);

// Non-client drags. A window without WS_CAPTION, or one whose client area is the whole window
// (WM_NCCALCSIZE), draws its own frame, so the layer asks it what lies under the pointer
// (WM_NCHITTEST) before each press and move: moves over anything but HTCLIENT arrive as
// WM_NCMOUSEMOVE (wParam the answer, lParam the screen point), and a left press on a top-level
// answered HTCAPTION, or HTLEFT .. HTBOTTOMRIGHT, starts a drag moving the window, or sizing it on
// that edge or corner, between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE with WM_MOVING, or WM_SIZING
// (wParam the WMSZ_ edge), at each step. The window manager runs the drag where there is one; else
// the layer moves the window by the pointer's travel until the button is released.
// The window being dragged, 0 when none.
window_handle dragged_window();

}  // namespace pal
