// html::engine_archive_item: the items of the engine's built-in resource archive, which the build
// packs from resources/ into the program's read-only data.
#pragma once

#include "tool/slice.h"

namespace html {

// The bytes of the named item (compared case-insensitively), empty when there is none. Opens the
// archive on first call; both run under the pixel lock.
tool::bytes engine_archive_item(tool::wchars name);

// Answers items in place of the built-in archive (tests install an archive without some items);
// null restores the built-in one. Answers the previous lookup.
using engine_archive_lookup = tool::bytes (*)(tool::wchars name);
engine_archive_lookup set_engine_archive_lookup(engine_archive_lookup lookup);

}  // namespace html
