// The theme names of the system cursors.
#include "pal/cursor.h"

namespace pal {

const char* system_cursor_name(int index) {
  static const char* const names[] = {
      "default",     "text",        "wait",      "crosshair", "sb_up_arrow",
      "nwse-resize", "nesw-resize", "ew-resize", "ns-resize", "move",
      "not-allowed", "progress",    "help",      "pointer",
  };
  return index >= 0 && index < int(sizeof names / sizeof names[0]) ? names[index] : nullptr;
}

}  // namespace pal
