// The global names lock of the name tables is the base library's start-up lock.
#include "html/dom/names_lock.h"

#include "tool/global_names_lock.h"

namespace html {

tool::critical_section& global_names_lock() { return tool::global_names_lock(); }

}  // namespace html
