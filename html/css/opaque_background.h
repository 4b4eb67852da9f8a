// Whether a computed style paints a fully opaque background: a window whose root style does not
// is drawn with per-pixel transparency.
#pragma once

namespace html {

class style;

// True when the background colour is a direct colour of alpha 255. Images are not trusted to
// cover the box, so a background of images alone counts as see-through.
bool has_opaque_background(const html::style* s);

}  // namespace html
