// Raw touch input: the device descriptions of the process and the contact frames of WM_INPUT. The
// window layer has no HID reports to parse: its reports already hold each contact's identifier,
// position and tip, and its description the device's axes and contact count.
#include "mswin/raw_input.h"

#include <mutex>
#include <unordered_map>

#include "html/view/view.h"

namespace mswin {

namespace {

// Every window lives on the main thread; the lock keeps the cache sound should that change.
struct device_cache {
  std::mutex lock;
  std::unordered_map<intptr_t, touch_device> devices;  // node-based: descriptions never move
};

device_cache& cache() {
  static device_cache c;
  return c;
}

}  // namespace

const touch_device* touch_device::of(intptr_t device) {
  device_cache& c = cache();
  std::lock_guard guard(c.lock);
  auto it = c.devices.find(device);
  if (it != c.devices.end()) return &it->second;
  pal::raw_device_info info;
  if (!pal::raw_device_description(device, info)) return nullptr;
  touch_device d;
  d.handle = device;
  d.x_min = info.x_min, d.y_min = info.y_min, d.x_max = info.x_max, d.y_max = info.y_max;
  d.contact_slots = info.contact_slots;
  return &c.devices.emplace(device, d).first->second;
}

tool::array<html::touch_contact> read_contacts(const touch_device& device, const std::vector<pal::raw_contact>& report) {
  size_t slots = report.size();
  if (device.contact_slots != 0 && device.contact_slots < slots) slots = device.contact_slots;
  tool::array<html::touch_contact> frame;
  for (size_t i = 0; i < slots; ++i)
    if (report[i].tip) frame.push(html::touch_contact{report[i].id, report[i].x, report[i].y});
  return frame;
}

int read_raw_input(intptr_t input, tool::array<html::touch_contact>& frame) {
  frame = tool::array<html::touch_contact>();
  pal::raw_input_header header;
  if (!pal::raw_input_header_of(input, header)) return -1;
  if (header.type != pal::RIM_TYPEHID) return int(header.type);
  const touch_device* device = touch_device::of(header.device);
  std::vector<pal::raw_contact> report;
  if (!device || !pal::raw_input_report(input, report)) return -1;
  frame = read_contacts(*device, report);
  return int(header.type);
}

bool on_raw_input(intptr_t input, html::view* v) {
  tool::array<html::touch_contact> frame;
  int type = read_raw_input(input, frame);
  if (type != int(pal::RIM_TYPEHID)) return type == int(pal::RIM_TYPEMOUSE);
  if (v) {
    tool::handle<html::view> hold(v);
    v->on_touchpad_contacts(frame, 0);
  }
  return false;
}

}  // namespace mswin
