// pal window icons, standing in for WM_SETICON and WM_GETICON: a window keeps a small and a big
// picture (premultiplied B, G, R, A words), which the frame of a top-level shows.
#pragma once

#include <cstdint>
#include <string>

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

// The icons of a class (what the class's icon and small icon are on the desktop): shown by its
// windows that set none of their own, from the next window made or icon set on. Null clears the
// kind; false for an unknown class or a picture that does not hold width x height pixels.
bool set_class_icon(const std::u16string& class_name, uintptr_t kind, const pixel_image* picture);
// The picture the window's frame shows for the kind: its own, else its class's.
bool shown_icon(window_handle window, uintptr_t kind, pixel_image& out);

}  // namespace pal
