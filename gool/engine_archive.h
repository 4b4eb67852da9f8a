// html::engine_archive_item: the items of the engine's built-in resource archive, which the build
// packs from resources/ into the program's read-only data.
#pragma once

#include "tool/slice.h"

namespace html {

// The bytes of the named item (compared case-insensitively), empty when there is none. Opens the
// archive on first call; both run under the pixel lock.
tool::bytes engine_archive_item(tool::wchars name);

}  // namespace html
