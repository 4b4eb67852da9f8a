// pal window icons, standing in for WM_SETICON and WM_GETICON: a window keeps a small and a big
// picture (premultiplied B, G, R, A words), which the frame of a top-level shows.
#pragma once

#include <cstdint>

#include "pal/window/paint.h"

namespace pal {

inline constexpr uintptr_t ICON_SMALL = 0;
inline constexpr uintptr_t ICON_BIG = 1;

// What the default procedure does with WM_SETICON (wParam the kind, lParam a const pixel_image*,
// 0 to clear): keeps a copy of the picture and answers whether the kind had one before. False for
// a dead handle, an unknown kind or a picture that does not hold width x height pixels.
bool set_window_icon(window_handle window, uintptr_t kind, const pixel_image* picture);
// The picture of the kind; false when there is none.
bool window_icon(window_handle window, uintptr_t kind, pixel_image& out);

}  // namespace pal
