// Raw input of touch devices: per-device contacts kept from touch sequences, and the reports of
// the newest inputs read back by handle. Main thread only, like the drivers that feed it.
#include "pal/window/raw_input.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window_geometry.h"

namespace pal {

namespace {

struct sequence_contact {
  uintptr_t sequence = 0;
  raw_contact contact;
};

struct device_record {
  raw_device_info info;
  std::vector<sequence_contact> contacts;  // first touch first
};

struct kept_input {
  intptr_t handle = 0;
  raw_input_header header;
  std::vector<raw_contact> report;
};

struct raw_input_state {
  std::unordered_map<intptr_t, device_record> devices;
  std::deque<kept_input> inputs;  // handles count up from 1; the oldest is dropped past 64
  intptr_t next_input = 1;
};

raw_input_state& raw() {
  static auto* s = new raw_input_state;
  return *s;
}

constexpr size_t kept_inputs = 64;

bool enabled_chain(window_handle w) {
  for (window_handle p = w; p; p = parent_window(p))
    if (!is_window_enabled(p)) return false;
  return true;
}

// The lowest identifier no contact of the device holds.
int32_t free_identifier(const std::vector<sequence_contact>& contacts) {
  for (int32_t id = 0;; ++id)
    if (std::none_of(contacts.begin(), contacts.end(), [&](const sequence_contact& c) { return c.contact.id == id; }))
      return id;
}

// Applies the change to the device's contacts; false when it changes nothing the device has.
bool apply(device_record& d, const touch_sequence_event& e) {
  auto it = std::find_if(d.contacts.begin(), d.contacts.end(),
                         [&](const sequence_contact& c) { return c.sequence == e.sequence; });
  if (e.kind == touch_sequence_event::begin) {
    if (it != d.contacts.end()) {  // a begin of a live sequence moves it
      it->contact.x = e.x, it->contact.y = e.y;
      return true;
    }
    if (d.contacts.size() >= raw_contacts_per_device) return false;
    d.contacts.push_back({e.sequence, {free_identifier(d.contacts), e.x, e.y, true}});
    return true;
  }
  if (it == d.contacts.end()) return false;
  it->contact.x = e.x, it->contact.y = e.y;
  if (e.kind == touch_sequence_event::end) it->contact.tip = false;
  return true;
}

}  // namespace

void set_raw_device(intptr_t device, const raw_device_info& info) {
  if (!on_main_thread()) return;
  raw().devices[device].info = info;
}

bool raw_device_known(intptr_t device) {
  return on_main_thread() && raw().devices.count(device) != 0;
}

void translate_touch_sequence(const touch_sequence_event& e) {
  if (!on_main_thread() || !is_window(e.window) || !enabled_chain(e.window)) return;
  raw_input_state& s = raw();
  auto found = s.devices.find(e.device);
  if (found == s.devices.end()) return;
  device_record& d = found->second;
  kept_input input;
  input.header = {d.info.type, e.device};
  if (d.info.type == RIM_TYPEHID) {
    if (!apply(d, e)) return;
    for (const sequence_contact& c : d.contacts) input.report.push_back(c.contact);
    std::erase_if(d.contacts, [](const sequence_contact& c) { return !c.contact.tip; });
  }
  input.handle = s.next_input++;
  intptr_t handle = input.handle;
  s.inputs.push_back(std::move(input));
  while (s.inputs.size() > kept_inputs) s.inputs.pop_front();
  message m;
  m.window = e.window, m.code = WM_INPUT, m.wparam = 0, m.lparam = handle;
  m.time = e.time ? e.time : message_clock();
  m.device = d.info.source;
  post_input(m);
}

namespace {
const kept_input* find_input(intptr_t handle) {
  if (!on_main_thread()) return nullptr;
  for (const kept_input& k : raw().inputs)
    if (k.handle == handle) return &k;
  return nullptr;
}
}  // namespace

bool raw_input_header_of(intptr_t input, raw_input_header& out) {
  out = {};
  const kept_input* k = find_input(input);
  if (!k) return false;
  out = k->header;
  return true;
}

bool raw_input_report(intptr_t input, std::vector<raw_contact>& out) {
  out.clear();
  const kept_input* k = find_input(input);
  if (!k) return false;
  out = k->report;
  return true;
}

bool raw_device_description(intptr_t device, raw_device_info& out) {
  out = {};
  if (!on_main_thread()) return false;
  auto it = raw().devices.find(device);
  if (it == raw().devices.end()) return false;
  out = it->second.info;
  return true;
}

int32_t axis_units(double screen_pixel, int screen_extent, int32_t axis_min, int32_t axis_max) {
  if (axis_max < axis_min) std::swap(axis_min, axis_max);
  if (screen_extent <= 1 || !std::isfinite(screen_pixel)) return axis_min;
  double span = double(int64_t(axis_max) - int64_t(axis_min));
  double units = double(axis_min) + std::round(screen_pixel * span / double(screen_extent - 1));
  return int32_t(std::clamp(units, double(axis_min), double(axis_max)));
}

void reset_raw_input() {
  if (!on_main_thread()) return;
  raw_input_state& s = raw();
  for (auto& [handle, d] : s.devices) d.contacts.clear();
  s.inputs.clear();
}

}  // namespace pal
