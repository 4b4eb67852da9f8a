// Rectangle parts by symbol, shared by the view's, the elements' and the selections' boxes.
#include "vks/bindings/rect_parts.h"

#include <algorithm>
#include <cstdint>

#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

struct names {
  value left = symbol_of("left"), top = symbol_of("top"), right = symbol_of("right"), bottom = symbol_of("bottom"),
        width = symbol_of("width"), height = symbol_of("height"), rect = symbol_of("rect"), rectw = symbol_of("rectw"),
        position = symbol_of("position"), dimension = symbol_of("dimension");
};
const names& sym() {
  static const names n;
  return n;
}

int32_t sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

bool is_rect_part(value part) {
  const names& n = sym();
  for (value p : {n.left, n.top, n.right, n.bottom, n.width, n.height, n.rect, n.rectw, n.position, n.dimension})
    if (part == p) return true;
  return false;
}

value left_part() { return sym().left; }

value rect_part(VM* vm, const gool::geom::rect_t<int>& r, value part, value fallback) {
  const names& n = sym();
  const value width = int_value(sat(int64_t(r.right) - r.left + 1)), height = int_value(sat(int64_t(r.bottom) - r.top + 1));
  if (part == n.left) return int_value(r.left);
  if (part == n.top) return int_value(r.top);
  if (part == n.right) return int_value(r.right);
  if (part == n.bottom) return int_value(r.bottom);
  if (part == n.width) return width;
  if (part == n.height) return height;
  if (part == n.rect)
    return make_value_list4(vm, int_value(r.left), int_value(r.top), int_value(r.right), int_value(r.bottom));
  if (part == n.rectw) return make_value_list4(vm, int_value(r.left), int_value(r.top), width, height);
  if (part == n.position) return make_value_list2(vm, int_value(r.left), int_value(r.top));
  if (part == n.dimension) return make_value_list2(vm, width, height);
  return fallback;
}

}  // namespace vks
