// The global names lock, created on first use and kept until the process ends.
#include "html/dom/names_lock.h"

namespace html {

tool::critical_section& global_names_lock() {
  // Never destroyed: tables released during exit may still take it.
  static tool::critical_section* const lock = new tool::critical_section;
  return *lock;
}

}  // namespace html
