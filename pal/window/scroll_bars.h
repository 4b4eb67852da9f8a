// pal scroll bars: a window's horizontal and vertical bar state, standing in for SetScrollInfo and
// GetScrollInfo. The layer keeps range, page and position per bar and shows a bar (its WS_HSCROLL
// or WS_VSCROLL style) while its range needs one, or disabled with SIF_DISABLENOSCROLL.
#pragma once

#include <cstdint>

#include "pal/window/window.h"

namespace pal {

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

inline constexpr uint32_t SIF_RANGE = 0x0001;
inline constexpr uint32_t SIF_PAGE = 0x0002;
inline constexpr uint32_t SIF_POS = 0x0004;
inline constexpr uint32_t SIF_DISABLENOSCROLL = 0x0008;
inline constexpr uint32_t SIF_TRACKPOS = 0x0010;
inline constexpr uint32_t SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// The requests of WM_HSCROLL and WM_VSCROLL (the low word of wParam).
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_ENDSCROLL = 8;

struct scroll_info {
  uint32_t mask = 0;
  int min = 0, max = 0;
  uint32_t page = 0;
  int pos = 0, track_pos = 0;
};

// What the layer shows of a bar: whether it is shown and enabled, and how many changes asked for
// a redraw.
struct scroll_bar_state {
  bool shown = false, enabled = false;
  uint32_t redraws = 0;
};

// Sets the parts the mask names: the page is kept within the range's length and the position
// within min .. max − page + 1. Answers the bar's position afterwards; 0 for a dead handle or an
// unknown bar.
int set_scroll_info(window_handle window, int bar, const scroll_info& info, bool redraw);
// Fills the parts the mask names; false for a dead handle or an unknown bar.
bool get_scroll_info(window_handle window, int bar, scroll_info& info);
scroll_bar_state scroll_bar_of(window_handle window, int bar);
// The position a drag of the bar's thumb reached, kept within the bar's positions, for the
// window to read with SIF_TRACKPOS (a 16-bit message word cannot carry it); false for a dead
// handle or an unknown bar.
bool set_scroll_track_pos(window_handle window, int bar, int pos);

}  // namespace pal
