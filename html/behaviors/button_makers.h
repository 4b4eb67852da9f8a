// The makers of the button family: "clickable", "button", "check", "radio", "switch", "label" and
// "toggle", set in that order (each with a factory of its own where the platform registered none).
#pragma once

namespace html::behavior {

void register_button_makers();

}  // namespace html::behavior
