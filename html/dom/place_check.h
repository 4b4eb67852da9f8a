// Whether a position names a place its node no longer has: an index kept across an edit that now
// lies past the node's items (or before them). Such positions are read clamped to the node.
#pragma once

#include "html/dom/bookmark.h"

namespace html {

bool names_missing_place(const bookmark& b);

}  // namespace html
