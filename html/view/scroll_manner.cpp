// Scroll-manner settings of a computed style: named arguments of the axis's function value.
#include "html/view/scroll_manner.h"

#include "html/css/style.h"
#include "tool/function_value.h"

namespace html::scroll_manner {

namespace {

const tool::value& manner_of(const html::style& s, int axis) { return axis == 0 ? s.scroll_manner_x : s.scroll_manner_y; }

// The named argument, or undefined when the value is not a function value or lacks it.
tool::value argument(const html::style& s, int axis, const char16_t* name) {
  const tool::value& m = manner_of(s, axis);
  if (!m.is_function() || !m.get_map()) return tool::value();
  if (const tool::value* found = m.get_map()->params.find(tool::value(name, tool::value::string_symbol)))
    return *found;
  return tool::value();
}

bool flag(const html::style& s, int axis, const char16_t* name) {
  bool fallback = animation(s, axis);
  tool::value v = argument(s, axis, name);
  return v.is_undefined() ? fallback : v.get_bool(fallback);
}

}  // namespace

bool animation(const html::style& s, int axis) {
  tool::value v = argument(s, axis, u"animation");
  return v.is_undefined() ? true : v.get_bool(true);
}
bool page_animation(const html::style& s, int axis) { return flag(s, axis, u"page-animation"); }
bool step_animation(const html::style& s, int axis) { return flag(s, axis, u"step-animation"); }
bool home_animation(const html::style& s, int axis) { return flag(s, axis, u"home-animation"); }
bool wheel_animation(const html::style& s) { return flag(s, 1, u"wheel-animation"); }
tool::value page(const html::style& s, int axis) { return argument(s, axis, u"page"); }
tool::value step(const html::style& s, int axis) { return argument(s, axis, u"step"); }

}  // namespace html::scroll_manner
