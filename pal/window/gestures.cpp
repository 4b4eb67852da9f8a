// Gesture configurations per window and the records behind WM_GESTURE handles.
#include "pal/window/gestures.h"

#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <numbers>

#include "pal/window/gesture_recognizer.h"

namespace pal {

namespace {

struct gesture_store {
  std::mutex lock;
  std::map<window_handle, std::vector<gesture_config>> configs;
  std::deque<std::pair<intptr_t, gesture_info>> infos;  // oldest first
  intptr_t next_handle = 1;
};

gesture_store& store() {
  static auto* s = new gesture_store;
  return *s;
}

constexpr size_t kept_infos = 256;

}  // namespace

bool set_gesture_config(window_handle window, uint32_t reserved, uint32_t count,
                        const gesture_config* list, uint32_t entry_size) {
  if (!on_main_thread() || !is_window(window) || reserved != 0 || count == 0 || !list ||
      entry_size != sizeof(gesture_config))
    return false;
  for (uint32_t i = 0; i < count; ++i)
    if (list[i].id > GID_PRESSANDTAP) return false;
  auto& s = store();
  std::lock_guard guard(s.lock);
  // Entries of windows that are gone go with this change.
  std::erase_if(s.configs, [](const auto& e) { return !is_window(e.first); });
  s.configs[window].assign(list, list + count);
  return true;
}

std::vector<gesture_config> gesture_configuration(window_handle window) {
  auto& s = store();
  std::lock_guard guard(s.lock);
  auto it = s.configs.find(window);
  if (it == s.configs.end() || !is_window(window)) return {};
  return it->second;
}

bool get_gesture_info(intptr_t handle, gesture_info& out) {
  auto& s = store();
  std::lock_guard guard(s.lock);
  for (const auto& [h, info] : s.infos)
    if (h == handle) {
      out = info;
      return true;
    }
  return false;
}

bool close_gesture_info_handle(intptr_t handle) {
  auto& s = store();
  std::lock_guard guard(s.lock);
  return std::erase_if(s.infos, [&](const auto& e) { return e.first == handle; }) != 0;
}

uint64_t rotate_angle_to_argument(double radians) {
  constexpr double pi = std::numbers::pi;
  if (!std::isfinite(radians)) radians = 0;
  radians = std::fmax(-2 * pi, std::fmin(2 * pi, radians));
  return uint64_t(uint16_t((radians + 2 * pi) / (4 * pi) * 65535.0));
}

double rotate_argument_to_angle(uint64_t argument) {
  constexpr double pi = std::numbers::pi;
  return double(uint32_t(argument)) / 65535.0 * 4.0 * pi - 2 * pi;
}

namespace window_detail {

void clear_gesture_config(window_handle window) {
  auto& s = store();
  std::lock_guard guard(s.lock);
  s.configs.erase(window);
}

intptr_t store_gesture_info(const gesture_info& info) {
  auto& s = store();
  std::lock_guard guard(s.lock);
  intptr_t handle = s.next_handle++;
  s.infos.emplace_back(handle, info);
  while (s.infos.size() > kept_infos) s.infos.pop_front();
  return handle;
}

gesture_bits effective_gesture_bits(const std::vector<gesture_config>& entries) {
  gesture_bits b;
  constexpr uint32_t all_pan = GC_PAN | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY |
                               GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY | GC_PAN_WITH_GUTTER |
                               GC_PAN_WITH_INERTIA;
  for (const gesture_config& c : entries) {
    if (c.id == 0) {
      for (uint32_t id = GID_ZOOM; id <= GID_PRESSANDTAP; ++id) {
        if (c.want & GC_ALLGESTURES) b.of[id] |= id == GID_PAN ? all_pan : 1;
        if (c.block & GC_ALLGESTURES) b.of[id] = 0;
      }
    } else if (c.id < 8) {
      b.of[c.id] |= c.want;
      b.of[c.id] &= ~c.block;
    }
  }
  return b;
}

}  // namespace window_detail

}  // namespace pal
