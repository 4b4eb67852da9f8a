// The media variables of a page view in the dump tools: those a view in a window has, made from
// the page's picture size and resolution instead of a real window and screen, so that
// "@media screen" (or, with the print type, "@media print") applies as it would on the desktop.
#pragma once

namespace html {
class view;
}

namespace page_media {

// The media type the tool lays the page out for.
enum class media_type { screen, print };

// Writes the view's own variables ("screen" or "print", "desktop", "device") and the window's
// ("width", "height", "resolution", the input devices ...) for a client area of width × height
// pixels at ppi, which also stands for the screen and its work area. Call before the page loads.
void set_window_media(html::view* v, int width, int height, int ppi, media_type type);

}  // namespace page_media
