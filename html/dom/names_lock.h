// The global names lock: one process-wide re-entrant lock over the tag table, the attribute-name
// atoms and the style property names; it is also held while the master style bag is built.
#pragma once

#include "tool/critical_section.h"

namespace html {

tool::critical_section& global_names_lock();

}  // namespace html
