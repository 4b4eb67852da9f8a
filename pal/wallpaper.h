// The desktop wallpaper setting (in place of the system's parameter call for it): the GSettings
// key "picture-uri" of "org.gnome.desktop.background", a file URI. Paths are UTF-8.
#pragma once

#include "tool/string.h"

namespace pal {

// The wallpaper's file path (the key's text as it stands when it is no file URI); false when the
// schema is not installed.
bool desktop_wallpaper(tool::string& path);
// Points the wallpaper at the file; true only when the setting was written (false without the
// schema or when the key cannot be written).
bool set_desktop_wallpaper(const tool::string& path);

}  // namespace pal
