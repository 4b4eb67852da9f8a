// The constants of the View class: window state codes, the animation timer's period in
// milliseconds and the window types of the window-creation parameters.
#include "vks/bindings/view_rows.h"

namespace vks {

namespace {

const constant_def rows[] = {
    {"WINDOW_SHOWN", int_value(1)},       {"WINDOW_MINIMIZED", int_value(2)},
    {"WINDOW_MAXIMIZED", int_value(3)},   {"WINDOW_HIDDEN", int_value(4)},
    {"WINDOW_FULL_SCREEN", int_value(5)}, {"ANIMATION_TIMER_SPAN", int_value(16)},
    {"FRAME_WINDOW", int_value(5)},       {"TOOL_WINDOW", int_value(3)},
    {"POPUP_WINDOW", int_value(2)},       {nullptr, 0},
};

}  // namespace

const constant_def* view_class_constants() { return rows; }

}  // namespace vks
