// pal::shell_image: stands in for the shell's item image factory (a shell item made from a path,
// asked for an image of a size): a file's thumbnail from the freedesktop cache, scaled to fit, else
// the icon of its content type, over GIO and an icon theme of the calling thread's own. Meant for
// pool threads: nothing of the UI thread's GTK is touched, and no display is needed.
#pragma once

#include <string>

#include "pal/image_decoder.h"

namespace pal {

enum class shell_image_result { no_item, made, failed };

// Edges past this are refused: the largest freedesktop thumbnail is 1,024 pixels.
inline constexpr int shell_image_max_edge = 1024;
// Thumbnails wider or taller than this in the cache are not read.
inline constexpr int shell_thumbnail_max_side = 4096;

// What shell_image makes: a valid cached thumbnail alone, the icon alone, or the first of the two.
enum class shell_image_kind { cached_thumbnail, icon, thumbnail_or_icon };

// The picture of what the UTF-8 path names (taken whole; '/' separates, a backslash is a character
// of a name) into `out`: a valid cached thumbnail scaled so that its longer side is the edge, or
// the icon of the file's content type at edge x edge, as the kind asks. no_item when nothing is at
// the path; failed for an edge outside 1..shell_image_max_edge or when no picture can be made.
shell_image_result shell_image(const std::string& utf8_path, int edge, shell_image_kind kind, decoded_picture& out);

}  // namespace pal
