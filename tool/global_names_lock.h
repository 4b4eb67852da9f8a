// The global names lock: one process-wide re-entrant lock, built at start-up, over the tag,
// attribute and property-name tables, the loaded-module cache, the user's locale names and the
// other process-wide name tables.
#pragma once

#include "tool/critical_section.h"

namespace tool {

critical_section& global_names_lock();

}  // namespace tool
