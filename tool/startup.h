// Start-up globals: the process-wide objects that must exist from the first instruction of main
// (locks, thread slots, tables), built before main in the one order listed here.
//
// C++ leaves the construction order of globals in different files unspecified, so every group of
// start-up globals is defined in one file and marked with its place in `startup_order`: groups
// are built in ascending order, all of them before any global without a place, and within a group
// in the order of definition. Each global registers its destruction the moment it is built, so
// at exit the globals are destroyed in reverse order of registration, after main has returned and
// after the ordinary globals. A group is linked in with the file that defines it, that is
// whenever its accessors are used.
#pragma once

namespace tool {

// The one ordered list of groups. The numbers are construction priorities (101 and above).
enum class startup_order : int {
  system_functions = 1000,  // exit-time resets of the late-bound system-function records
  names_lock = 1010,        // the global names lock
  dispatcher_slot = 1020,   // the thread slot of each thread's asynchronous dispatcher
  locale_names = 1030,      // the user's language and country names
  backend_code = 1040,      // the graphics-backend code
  gdiplus_fonts = 1050,     // the GDI+ backend's font pool, family sets and default family
  http = 1100,              // the HTTP user-agent text and the HTTP root
  paper_sizes = 1200,       // the paper-size table of the printing controls
  style_colors = 1300,      // the colour-variable names the colour printer asks the style library for
  style_properties = 1310,  // the style property registry and its constant strings
  test = 60000,             // the groups of test programs
};

}  // namespace tool

// Marks a global as a member of the start-up group `group` (a name of tool::startup_order).
#define TOOL_STARTUP(group) __attribute__((init_priority(static_cast<int>(::tool::startup_order::group))))
