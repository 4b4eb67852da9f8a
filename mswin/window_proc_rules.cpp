// The pure rules of the window message dispatcher: message parameters turned into the arguments of
// view calls, with no window or view involved.
#include "mswin/window_proc_rules.h"

#include <algorithm>
#include <cstdint>

#include "pal/window/messages.h"
#include "pal/window/window_constants.h"

namespace mswin {

int activation_code(uintptr_t wparam) {
  if (wparam == uintptr_t(pal::WA_ACTIVE)) return 1;
  if (wparam == uintptr_t(pal::WA_CLICKACTIVE)) return 2;
  return 0;
}

bool size_report(uintptr_t wparam, intptr_t lparam, gool::geom::point_t<int> client, gool::geom::point_t<int>& out) {
  if (wparam == uintptr_t(pal::SIZE_MINIMIZED)) {
    out = {0, 0};
    return true;
  }
  if (wparam != uintptr_t(pal::SIZE_RESTORED) && wparam != uintptr_t(pal::SIZE_MAXIMIZED)) return false;
  int w = pal::loword(uint64_t(lparam)), h = pal::hiword(uint64_t(lparam));
  out = w && h ? gool::geom::point_t<int>{w, h} : client;
  return out.x > 0 && out.y > 0;
}

int sizing_position(uintptr_t edge) {
  // WMSZ_LEFT 1 .. WMSZ_BOTTOMRIGHT 8 on the keypad: 7 8 9 / 4 . 6 / 1 2 3.
  static constexpr int keypad[] = {0, 4, 6, 8, 7, 9, 2, 1, 3};
  return edge < std::size(keypad) ? keypad[edge] : 0;
}

bool scroll_code(uint32_t request, uint32_t& code) {
  switch (request) {
    case 0: code = 3; return true;  // SB_LINEUP: SCROLL_STEP_MINUS
    case 1: code = 2; return true;  // SB_LINEDOWN: SCROLL_STEP_PLUS
    case 2: code = 5; return true;  // SB_PAGEUP: SCROLL_PAGE_MINUS
    case 3: code = 4; return true;  // SB_PAGEDOWN: SCROLL_PAGE_PLUS
    case SB_THUMBTRACK: code = 6; return true;  // SCROLL_POS at the track position
    case 6: code = 0; return true;  // SB_TOP: SCROLL_HOME
    case 7: code = 1; return true;  // SB_BOTTOM: SCROLL_END
    default: return false;
  }
}

intptr_t fixed_size_hit_test(intptr_t code, bool resizable) {
  if (!resizable && code >= pal::HTLEFT && code <= pal::HTBOTTOMRIGHT) return pal::HTBORDER;
  return code;
}

bool track_size_with_frame(gool::geom::point_t<int> size, const gool::geom::rect_t<int>& margins,
                           gool::geom::point_t<int>& out) {
  // 0 is the inherit marker as the window reads it: the frame alone.
  if (size.x < 0 || size.y < 0) return false;
  auto grow = [](int client, int before, int after) {
    int64_t sum = int64_t(std::min(client, largest_track_size)) + int64_t(std::max(before, 0)) +
                  int64_t(std::max(after, 0));
    return int(std::min<int64_t>(sum, INT32_MAX));
  };
  out = {grow(size.x, margins.left, margins.right), grow(size.y, margins.top, margins.bottom)};
  return true;
}

bool gesture_step_of(uint32_t id, uint64_t arguments, gesture_step& out) {
  out = {};
  switch (id) {
    case GID_BEGIN: out.code = 1; return true;
    case GID_ZOOM: out = {2, double(uint32_t(arguments))}; return true;
    case GID_PAN: out = {3, double(arguments)}; return true;
    case GID_ROTATE:
      // The angle arrives as (angle + 2π) / 4π in 16 bits.
      out = {4, double(uint32_t(arguments)) / 65535.0 * 4.0 * 3.14159265 - 6.2831853};
      return true;
    case GID_TWOFINGERTAP: out.code = 6; return true;
    case GID_PRESSANDTAP: out.code = 5; return true;
    default: return false;
  }
}

std::vector<gesture_config> gesture_configs(uint32_t flags) {
  std::vector<gesture_config> list;
  if (flags & GESTURE_FLAG_ZOOM) list.push_back({GID_ZOOM, 1, 0});
  if (flags & GESTURE_FLAG_ROTATE) list.push_back({GID_ROTATE, 1, 0});
  if (flags & (GESTURE_FLAG_PAN_VERTICAL | GESTURE_FLAG_PAN_HORIZONTAL)) {
    // Pan options: single-finger vertical 0x2, horizontal 0x4, gutter 0x8, inertia 0x10; those not
    // asked for are blocked. The all-pan bit 0x1 is never wanted.
    static constexpr struct {
      uint32_t flag, option;
    } pan[] = {{GESTURE_FLAG_PAN_VERTICAL, 0x2},
               {GESTURE_FLAG_PAN_HORIZONTAL, 0x4},
               {GESTURE_FLAG_PAN_WITH_GUTTER, 0x8},
               {GESTURE_FLAG_PAN_WITH_INERTIA, 0x10}};
    gesture_config c{GID_PAN, 0, 0};
    for (const auto& p : pan) (flags & p.flag ? c.want : c.block) |= p.option;
    list.push_back(c);
  }
  if (flags & GESTURE_FLAG_TAP1) list.push_back({GID_PRESSANDTAP, 1, 0});
  if (flags & GESTURE_FLAG_TAP2) list.push_back({GID_TWOFINGERTAP, 1, 0});
  return list;
}

}  // namespace mswin
