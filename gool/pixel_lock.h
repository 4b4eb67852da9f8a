// gool::pixel_lock: the one process-wide re-entrant lock (also called the graphics lock and the
// image lock) held while bitmap pixels are replaced or edited where decoders and painters may
// meet, while the list of live bitmaps changes or is walked, and while the built-in archive is
// opened and searched.
#pragma once

#include "tool/critical_section.h"

namespace gool {

tool::critical_section& pixel_lock();

}  // namespace gool
