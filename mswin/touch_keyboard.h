// The on-screen touch keyboard: whether a hardware keyboard is there, and showing or hiding the
// system's touch keyboard. Nothing here stands in for the keyboard device list or the touch
// keyboard program, and no program is ever started.
#pragma once

namespace mswin {

// True without a touch screen (a desktop with a keyboard); with one, the keyboard devices would
// have to be listed, which cannot be done here: false.
bool has_hardware_keyboard();
// False: there is no touch keyboard program to start.
bool show_touch_keyboard();
// There is no touch keyboard window to close.
void hide_touch_keyboard();

}  // namespace mswin
