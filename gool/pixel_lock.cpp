// The process-wide pixel lock, made on first use and never destroyed (bitmaps may die at exit).
#include "gool/pixel_lock.h"

namespace gool {

tool::critical_section& pixel_lock() {
  static auto* section = new tool::critical_section();
  return *section;
}

}  // namespace gool
