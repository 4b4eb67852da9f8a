// The engine's command-line switches and the process-wide backend code they set. Each argument
// (the program path included) is trimmed of white space and compared whole and case-sensitively:
// "velkin-gfx=gdi" 1, "velkin-gfx=d2d-warp" 2, "velkin-gfx=d2d" 3, "velkin-gfx=skia" 4,
// "velkin-gfx=skia-opengl" 5 (the last of these wins), and "ux-theming", which clears the
// platform-theming flag. Other arguments are ignored.
#pragma once

#include <cstdint>

#include "tool/slice.h"
#include "tool/string.h"

namespace mswin {

// The process-wide backend code: 1 GDI+, 2 Direct2D in software, 3 Direct2D on the hardware,
// 4 and 5 software rasterisers served by GDI+. 3 at start.
int32_t backend_code();
void set_backend_code(int32_t code);

// The code one argument selects once trimmed; 0 for any other argument.
int32_t backend_switch(tool::chars argument);

// Reads the switches: the list given to set_switches, else the process's command line. The
// application reads them each time it is made.
void parse_switches();
// The arguments parse_switches reads in place of the process's command line from now on.
void set_switches(tool::slice<tool::string> switches);

}  // namespace mswin
