// The global names lock as a start-up global.
#include "tool/global_names_lock.h"

#include "tool/startup.h"

namespace tool {

namespace {
critical_section names_lock TOOL_STARTUP(names_lock);
}

critical_section& global_names_lock() { return names_lock; }

}  // namespace tool
