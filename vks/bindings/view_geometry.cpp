// The View methods of window geometry: box (rectangles with inclusive edges, a minimised or
// hidden window answering its restored placement), move by argument count with saturated
// coordinates and sizes, display (shown or hidden, at once or with the animation's flags), and
// screenBox over the monitors.
#include <algorithm>

#include "vks/bindings/binding_names.h"
#include "vks/bindings/image_class.h"
#include "vks/bindings/rect_parts.h"
#include "vks/bindings/view_rows.h"
#include "vks/bindings/view_window.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks::view_natives {

namespace {

using rect = gool::geom::rect_t<int>;

constexpr int32_t max_coordinate = 16777216;
constexpr int32_t max_size = 32767;

struct names {
  value left = symbol_of("left"), top = symbol_of("top"), right = symbol_of("right"), bottom = symbol_of("bottom"),
        width = symbol_of("width"), height = symbol_of("height"), rect = symbol_of("rect"), rectw = symbol_of("rectw"),
        position = symbol_of("position"), dimension = symbol_of("dimension"), border = symbol_of("border"),
        client = symbol_of("client"), screen = symbol_of("screen");
};
const names& sym() {
  static const names n;
  return n;
}

}  // namespace

// box([part[, area[, relative-to]]]): defaults #left, #client, #self.
value box(VM* vm, value self, value) {
  const names& n = sym();
  need_view_receiver(machine(vm), self);
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return UNDEFINED_VALUE;
  // A symbol outside the predefined group counts as absent.
  value part = is_binding_name(arg_at(vm, 0)) ? arg_at(vm, 0) : n.left;
  value area = is_binding_name(arg_at(vm, 1)) ? arg_at(vm, 1) : n.client;
  value relative = is_binding_name(arg_at(vm, 2)) ? arg_at(vm, 2) : UNDEFINED_VALUE;
  gool::geom::point_t<int> client_at = v->screen_origin(), client = v->window_ops().client_size(*v);
  rect r{0, 0, client.x - 1, client.y - 1};
  if (area == n.border) {
    gool::geom::point_t<int> at = v->window_position(), size = v->window_size();
    r = {at.x, at.y, at.x + size.x - 1, at.y + size.y - 1};
    if (relative != n.screen)
      r = {r.left - client_at.x, r.top - client_at.y, r.right - client_at.x, r.bottom - client_at.y};
  } else if (area == n.client && relative == n.screen) {
    r = {client_at.x, client_at.y, client_at.x + client.x - 1, client_at.y + client.y - 1};
  }
  return rect_part(vm, r, part, UNDEFINED_VALUE);
}

// move(x, y), move(x, y, client), move(x, y, width, height[, client]); six or more: x, y.
value move(VM* vm, value self, value) {
  need_view_receiver(machine(vm), self);
  int32_t x = 0, y = 0, width = 0, height = 0;
  uint8_t client = 0;
  int count = argn(vm);
  bool sized = count == 4 || count == 5;
  if (sized)
    get_args(vm, "**iiii|B", &x, &y, &width, &height, &client);
  else if (count == 3)
    get_args(vm, "**iiB", &x, &y, &client);
  else
    get_args(vm, "**ii", &x, &y);
  tool::handle<xview> v = view_or_null(vm, self);
  if (!v) return UNDEFINED_VALUE;
  if (v->window_type == html::WINDOW_TYPE_PRINT)
    vm->throw_error(err_text, "view.move() cannot be applied to this window type");
  if (!sized) {
    gool::geom::point_t<int> size = client ? v->window_ops().client_size(*v) : v->window_size();
    width = size.x, height = size.y;
  }
  x = std::clamp(x, -max_coordinate, max_coordinate);
  y = std::clamp(y, -max_coordinate, max_coordinate);
  width = std::clamp(width, 1, max_size);
  height = std::clamp(height, 1, max_size);
  v->window_ops().move_window(*v, {x, y, x + width - 1, y + height - 1}, client != 0);
  return TRUE_VALUE;
}

// display([mode[, effect[, direction[, duration]]]]).
value display(VM* vm, value self, value) {
  static const value show = symbol_of("show"), blend = symbol_of("blend"), slide = symbol_of("slide"),
                     instant = symbol_of("instant"), from_right = symbol_of("from-right"),
                     from_top = symbol_of("from-top"), from_bottom = symbol_of("from-bottom"),
                     from_left = symbol_of("from-left");
  need_view_receiver(machine(vm), self);
  value mode = UNDEFINED_VALUE, effect = UNDEFINED_VALUE, direction = UNDEFINED_VALUE;
  int32_t duration = 200;
  get_args(vm, "**|VVVT", &mode, &effect, &direction, &duration);
  tool::handle<xview> v = closed_check(vm, self);
  bool showing = mode == show;
  if (argn(vm) < 2 || effect == instant || effect == UNDEFINED_VALUE) {
    v->window_ops().set_window_state(*v, showing ? 1 : 4);
    return TRUE_VALUE;
  }
  uint32_t flags = showing ? 0 : 0x10000;
  if (effect == slide) flags |= 0x40000;
  if (effect == blend) flags |= 0x80000;
  if (direction == from_left) flags |= 1;
  if (direction == from_right) flags |= 2;
  if (direction == from_top) flags |= 4;
  if (direction == from_bottom) flags |= 8;
  v->window_ops().animate(*v, flags, uint32_t(std::max(duration, 0)));
  return TRUE_VALUE;
}

// screenBox([index,] info[, part]).
value screen_box(VM* vm, value self, value) {
  static const value frame = symbol_of("frame"), workarea = symbol_of("workarea"), device = symbol_of("device"),
                     is_primary = symbol_of("isPrimary"), snapshot = symbol_of("snapshot");
  value first = arg_at(vm, 0);
  int index = -1, at = 0;
  view_window* ops = &view_window::plain();
  tool::handle<xview> v;
  if (is_int(first)) {
    index = to_int(first);
    at = 1;
    v = view_or_null(vm, self);
    if (v) ops = &v->window_ops();
  } else {
    need_view_receiver(machine(vm), self);
    v = closed_check(vm, self);
    ops = &v->window_ops();
    index = ops->screen_index(*v);
  }
  value info = arg_at(vm, at), part = arg_at(vm, at + 1);
  screen_description screen;
  if (!ops->screen_info(index, screen)) return UNDEFINED_VALUE;
  if (info == frame || info == workarea) {
    const rect& r = info == frame ? screen.monitor : screen.work_area;
    value all = make_value_list4(vm, int_value(r.left), int_value(r.top), int_value(r.right), int_value(r.bottom));
    return rect_part(vm, r, part, all);
  }
  if (info == device) return vm->new_string(screen.name.c_str(), screen.name.length());
  if (info == is_primary) return bool_value(screen.primary);
  // A copy of a monitor is system information: null without the right, and null when the
  // capture fails; otherwise an Image of it.
  if (info == snapshot) {
    if (!vm->feature_allowed(feature_sys_info)) return NULL_VALUE;
    tool::handle<gool::bitmap> picture = ops->capture_screen(index);
    if (!picture) return NULL_VALUE;
    return new_image_object(static_cast<xvm*>(vm), picture);
  }
  vm->throw_error(err_type_expected, info, "unknown option");
}

}  // namespace vks::view_natives
