// html::scroll_manner: how an element scrolls, read from its computed style's scroll-manner value
// of an axis (0 horizontal, 1 vertical). Only a function value carries settings; any other value
// gives every setting its default: animation on, "page" and "step" undefined.
#pragma once

#include "tool/value.h"

namespace html {

class style;

namespace scroll_manner {

bool animation(const html::style& s, int axis);
// These fall back to the axis's "animation" setting.
bool page_animation(const html::style& s, int axis);
bool step_animation(const html::style& s, int axis);
bool home_animation(const html::style& s, int axis);
// Always the vertical axis.
bool wheel_animation(const html::style& s);
// The distances as given, unconverted; undefined when absent.
tool::value page(const html::style& s, int axis);
tool::value step(const html::style& s, int axis);

}  // namespace scroll_manner
}  // namespace html
