// pal warning beep, standing in for MessageBeep(MB_ICONWARNING): the display's bell under GTK,
// silent headless. The controls count the beeps they ask for (html/view/desktop_services.h).
#pragma once

namespace pal {

// Sounds the warning beep; from any thread (only the main thread reaches the display).
void warning_beep();

}  // namespace pal
