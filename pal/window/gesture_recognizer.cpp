// The touch-gesture recogniser shared by both drivers. A contact sequence runs from the first
// finger down to the last one up. The first two fingers form a pair: once their distance, their
// turn or their centre moved past a threshold, zoom, rotate and pan run until either lifts, each
// from a GF_BEGIN step with the pair's starting state to a GF_END step with its last one. Taps are
// judged when fingers lift. Every gesture is wrapped in GID_BEGIN and GID_END.
#include "pal/window/gesture_recognizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window_geometry.h"

namespace pal::window_detail {

namespace {

constexpr double pi = std::numbers::pi;
// Movement that starts a gesture, and what a tap may not exceed (device pixels, radians, ms).
constexpr double zoom_threshold = 8;
constexpr double pan_threshold = 8;
constexpr double rotate_threshold = 0.1;
constexpr double tap_slop = 10;
constexpr uint32_t tap_time = 300;
constexpr uint32_t together_time = 100;  // two fingers landing within it tap together

struct contact {
  int id = 0;
  double x = 0, y = 0, start_x = 0, start_y = 0;
  uint32_t down = 0;
  bool moved = false;  // went past the tap slop
};

struct pair_state {
  bool active = false;
  int a = 0, b = 0;  // contact ids, a landed first
  double start_distance = 0, start_x = 0, start_y = 0;
  double previous_angle = 0, turned = 0;  // the unwrapped turn since the pair formed
  double distance = 0, x = 0, y = 0;
  bool zoom = false, rotate = false, pan = false;
};

struct tracker {
  std::vector<contact> contacts;  // down now, in landing order
  std::vector<contact> seen;      // every contact of the sequence, last state
  uint32_t instance = 0;
  bool begun = false;      // GID_BEGIN sent, GID_END owed
  bool movement = false;   // zoom, rotate or pan ran in this sequence
  bool tapped = false;
  pair_state pair;
};

struct recogniser_state {
  std::unordered_map<window_handle, tracker> windows;
  uint32_t next_instance = 1, next_sequence = 1;
};

recogniser_state& rs() {
  static auto* s = new recogniser_state;
  return *s;
}

double angle_of(const contact& a, const contact& b) {
  // Counter-clockwise on the screen (y grows downwards) is positive.
  return std::atan2(-(b.y - a.y), b.x - a.x);
}

const contact* find(const std::vector<contact>& list, int id) {
  for (const contact& c : list)
    if (c.id == id) return &c;
  return nullptr;
}

void emit(window_handle window, tracker& t, uint32_t id, uint32_t flags, uint64_t arguments,
          double x, double y, uint32_t time) {
  gesture_info info;
  info.id = id;
  info.flags = flags;
  info.target = window;
  int sx = int(std::lround(x)), sy = int(std::lround(y));
  client_to_screen(window, sx, sy);
  info.x = sx, info.y = sy;
  info.instance_id = t.instance;
  info.sequence_id = rs().next_sequence++;
  info.arguments = arguments;
  message m;
  m.window = window;
  m.code = WM_GESTURE;
  m.wparam = id;
  m.lparam = store_gesture_info(info);
  m.time = time;
  m.device = input_device_touch;
  post_input(m);
}

void begin(window_handle window, tracker& t, double x, double y, uint32_t time) {
  if (t.begun) return;
  t.begun = true;
  emit(window, t, GID_BEGIN, 0, 0, x, y, time);
}

void end(window_handle window, tracker& t, double x, double y, uint32_t time) {
  if (!t.begun) return;
  t.begun = false;
  emit(window, t, GID_END, 0, 0, x, y, time);
}

// The pan's location: an axis the configuration leaves out stays where the pair started.
void pan_location(const pair_state& p, const gesture_bits& bits, double& x, double& y) {
  const uint32_t pan = bits.of[GID_PAN];
  const bool both = pan & GC_PAN;
  const bool vertical = both || (pan & GC_PAN_WITH_SINGLE_FINGER_VERTICALLY);
  const bool horizontal = both || (pan & GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY);
  x = horizontal ? p.x : p.start_x;
  y = vertical ? p.y : p.start_y;
}

bool pan_enabled(const gesture_bits& bits) {
  return bits.of[GID_PAN] &
         (GC_PAN | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY);
}

void start_pair(tracker& t) {
  pair_state& p = t.pair;
  const contact& a = t.contacts[0];
  const contact& b = t.contacts[1];
  p = {};
  p.active = true;
  p.a = a.id, p.b = b.id;
  p.start_distance = p.distance = std::hypot(b.x - a.x, b.y - a.y);
  p.start_x = p.x = (a.x + b.x) / 2;
  p.start_y = p.y = (a.y + b.y) / 2;
  p.previous_angle = angle_of(a, b);
}

void update_pair(window_handle window, tracker& t, const gesture_bits& bits, uint32_t time) {
  pair_state& p = t.pair;
  const contact* a = find(t.contacts, p.a);
  const contact* b = find(t.contacts, p.b);
  const double distance = std::hypot(b->x - a->x, b->y - a->y);
  const double x = (a->x + b->x) / 2, y = (a->y + b->y) / 2;
  double step = angle_of(*a, *b) - p.previous_angle;
  while (step > pi) step -= 2 * pi;
  while (step < -pi) step += 2 * pi;
  p.previous_angle += step;
  p.turned += step;
  const bool changed = distance != p.distance || x != p.x || y != p.y || step != 0;
  p.distance = distance, p.x = x, p.y = y;
  if (!changed) return;
  const auto length = [](double d) { return uint64_t(std::lround(std::fmax(0.0, d))); };

  if ((bits.of[GID_ZOOM] & GC_ZOOM) && !p.zoom &&
      std::fabs(distance - p.start_distance) >= zoom_threshold) {
    begin(window, t, p.start_x, p.start_y, time);
    emit(window, t, GID_ZOOM, GF_BEGIN, length(p.start_distance), p.start_x, p.start_y, time);
    p.zoom = true;
  }
  if ((bits.of[GID_ROTATE] & GC_ROTATE) && !p.rotate && std::fabs(p.turned) >= rotate_threshold) {
    begin(window, t, p.start_x, p.start_y, time);
    emit(window, t, GID_ROTATE, GF_BEGIN, rotate_angle_to_argument(0), p.start_x, p.start_y, time);
    p.rotate = true;
  }
  if (pan_enabled(bits) && !p.pan) {
    double px, py;
    pan_location(p, bits, px, py);
    if (std::hypot(px - p.start_x, py - p.start_y) >= pan_threshold) {
      begin(window, t, p.start_x, p.start_y, time);
      emit(window, t, GID_PAN, GF_BEGIN, length(p.start_distance), p.start_x, p.start_y, time);
      p.pan = true;
    }
  }
  if (p.zoom) emit(window, t, GID_ZOOM, 0, length(distance), x, y, time);
  if (p.rotate) emit(window, t, GID_ROTATE, 0, rotate_angle_to_argument(p.turned), x, y, time);
  if (p.pan) {
    double px, py;
    pan_location(p, bits, px, py);
    emit(window, t, GID_PAN, 0, length(distance), px, py, time);
  }
  if (p.zoom || p.rotate || p.pan) t.movement = true;
}

void end_pair(window_handle window, tracker& t, const gesture_bits& bits, uint32_t time) {
  pair_state& p = t.pair;
  const auto length = [](double d) { return uint64_t(std::lround(std::fmax(0.0, d))); };
  if (p.zoom) emit(window, t, GID_ZOOM, GF_END, length(p.distance), p.x, p.y, time);
  if (p.rotate)
    emit(window, t, GID_ROTATE, GF_END, rotate_angle_to_argument(p.turned), p.x, p.y, time);
  if (p.pan) {
    double px, py;
    pan_location(p, bits, px, py);
    emit(window, t, GID_PAN, GF_END, length(p.distance), px, py, time);
  }
  if (p.zoom || p.rotate || p.pan) end(window, t, p.x, p.y, time);
  p = {};
}

// A tap gesture: GID_BEGIN, the tap as one step that begins and ends, GID_END.
void tap(window_handle window, tracker& t, uint32_t id, uint64_t arguments, double x, double y,
         uint32_t time) {
  t.tapped = true;
  begin(window, t, x, y, time);
  emit(window, t, id, GF_BEGIN | GF_END, arguments, x, y, time);
  end(window, t, x, y, time);
}

// Judges the taps once a contact lifted (`lifted`, at `time`).
void judge_taps(window_handle window, tracker& t, const gesture_bits& bits, const contact& lifted,
                uint32_t time) {
  if (t.movement || t.tapped || t.seen.size() != 2 || lifted.moved) return;
  const contact& first = t.seen[0];
  const contact& second = t.seen[1];
  // Press-and-tap: the first finger held, the second landing later and lifting quickly.
  if ((bits.of[GID_PRESSANDTAP] & GC_PRESSANDTAP) && lifted.id == second.id &&
      second.down - first.down > together_time && time - second.down <= tap_time) {
    const contact* held = find(t.contacts, first.id);
    if (held && !held->moved) {
      const uint64_t offset = uint64_t(uint16_t(int16_t(std::lround(second.x - held->x)))) |
                              uint64_t(uint16_t(int16_t(std::lround(second.y - held->y)))) << 16;
      tap(window, t, GID_PRESSANDTAP, offset, held->x, held->y, time);
      return;
    }
  }
  // Two-finger tap: both landing together, neither moving, both up quickly.
  if ((bits.of[GID_TWOFINGERTAP] & GC_TWOFINGERTAP) && t.contacts.empty() &&
      second.down - first.down <= together_time && time - first.down <= tap_time &&
      !first.moved && !second.moved) {
    const double d = std::hypot(second.x - first.x, second.y - first.y);
    tap(window, t, GID_TWOFINGERTAP, uint64_t(std::lround(d)), (first.x + second.x) / 2,
        (first.y + second.y) / 2, time);
  }
}

void record_seen(tracker& t, const contact& c) {
  for (contact& s : t.seen)
    if (s.id == c.id) {
      s = c;
      return;
    }
  t.seen.push_back(c);
}

}  // namespace

void recognise_gestures(const touch_event& e) {
  const window_handle window = e.window;
  auto& windows = rs().windows;
  std::erase_if(windows, [](const auto& w) { return !is_window(w.first); });
  if (!is_window(window)) return;
  tracker* t = &windows[window];

  if (t->contacts.empty()) {
    if (e.contacts.empty()) return;
    // A new contact sequence: nothing configured until the window answers the notification.
    *t = {};
    t->instance = rs().next_instance++;
    clear_gesture_config(window);
    gesture_notify n;
    n.target = window;
    n.x = e.contacts[0].x, n.y = e.contacts[0].y;
    client_to_screen(window, n.x, n.y);
    n.instance_id = t->instance;
    send_message(window, WM_GESTURENOTIFY, 0, reinterpret_cast<intptr_t>(&n));
    if (!is_window(window)) {
      rs().windows.erase(window);
      return;
    }
    t = &rs().windows[window];
  }
  const gesture_bits bits = effective_gesture_bits(gesture_configuration(window));

  // The contacts after this frame, in landing order, and those that lifted.
  std::vector<contact> now, lifted;
  for (const contact& c : t->contacts) {
    auto it = std::find_if(e.contacts.begin(), e.contacts.end(),
                           [&](const touch_point& p) { return p.id == c.id; });
    if (it == e.contacts.end()) {
      lifted.push_back(c);
      continue;
    }
    contact moved = c;
    moved.x = it->x, moved.y = it->y;
    if (std::hypot(moved.x - moved.start_x, moved.y - moved.start_y) > tap_slop) moved.moved = true;
    now.push_back(moved);
  }
  for (const touch_point& p : e.contacts)
    if (!find(now, p.id)) {
      contact c;
      c.id = p.id;
      c.x = c.start_x = p.x;
      c.y = c.start_y = p.y;
      c.down = e.time;
      now.push_back(c);
    }
  t->contacts = std::move(now);
  for (const contact& c : t->contacts) record_seen(*t, c);

  if (t->pair.active) {
    if (!find(t->contacts, t->pair.a) || !find(t->contacts, t->pair.b))
      end_pair(window, *t, bits, e.time);
    else
      update_pair(window, *t, bits, e.time);
  }
  for (const contact& c : lifted) judge_taps(window, *t, bits, c, e.time);
  if (!t->pair.active && t->contacts.size() >= 2) start_pair(*t);
  if (t->contacts.empty()) rs().windows.erase(window);
}

}  // namespace pal::window_detail
