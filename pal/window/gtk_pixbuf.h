// Pictures of B, G, R, A words as GdkPixbufs (internal to pal/window): the window icons and the
// tray icons of the GTK side.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>

namespace pal::window_detail {

// A premultiplied B, G, R, A word in straight alpha (rounded).
uint32_t straight_word(uint32_t p);

// Width x height words, premultiplied or straight, as a pixbuf of straight R, G, B, A bytes; null
// for an empty picture.
GdkPixbuf* pixbuf_of_words(int width, int height, const uint32_t* words, bool premultiplied);

}  // namespace pal::window_detail
