// Images named by URL schemes that need no loading: "stock:" gives a stock glyph, "path:" a new
// path image of the SVG path data, "theme:" the native theme part of that name.
#pragma once

#include "tool/handle.h"
#include "tool/slice.h"

namespace gool {

class image;

// The theme part image for a part name; installed by the native theme layer, null until then
// (a "theme:" URL then resolves to no image).
extern tool::handle<image> (*theme_image_by_name)(tool::chars name);

// True when the URL's scheme is "stock", "path" or "theme": `out` is then the image it names,
// null for a stock name that has no glyph or a theme part nobody can make. False for any other
// URL, which is loaded through an image request instead.
bool resolve_builtin_image(tool::chars url, tool::handle<image>& out);

}  // namespace gool
