// The theme-class handle table: one open class of native parts (pal::theme_class) per theme class,
// 14 in class order ("Button" … "Tooltip", then "Listview", which the visual-styles theme opens on
// first need), and the locks of the native theme. Lock order, where more than one is held: the
// platform lock (the theme holder's decisions), then the theme-handle lock (every call into the
// theme-part driver, the table, the part bitmaps), then the pixel lock.
#pragma once

#include "tool/critical_section.h"

namespace pal {
struct theme_class;
}

namespace gool {

// The platform lock: guards the current theme object.
tool::critical_section& platform_lock();
// The theme-handle lock: re-entrant, created on first use.
tool::critical_section& theme_lock();

// Under the theme-handle lock: closes every open handle, then opens the 13 classes "Button" to
// "Tooltip" in order, stopping at the first that does not open (false; the handles after it stay
// null). When all open, the "Listview" entry is cleared and the answer is true.
bool open_theme_classes();
// Under the theme-handle lock: reopens and remembers the result, forced (after a theme change) or
// not (when the first window attaches); the modern path reopens in both cases.
bool refresh_theme_classes(bool force);
// Whether the last opening succeeded.
bool theme_classes_open();
// Under the theme-handle lock: closes and clears all 14 handles (the application's shutdown).
void close_theme_classes();
// The handle of a class index, null when it is not open or outside 0 to 13; the caller holds the
// theme-handle lock while it uses it. The "Listview" class is opened here on first need.
pal::theme_class* theme_class_handle(int class_index);

}  // namespace gool
