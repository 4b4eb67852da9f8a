// pal raw input, standing in for GetRawInputData and GetRawInputDeviceInfoW over the touch devices
// windows register for. Each device keeps its contacts, one per touch sequence from its begin to
// its end; every change queues WM_INPUT whose report is the device's contacts in first-touch order.
// The GTK driver feeds the sequences of GDK touch events; tests feed their own under either driver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pal/window/window.h"

namespace pal {

// Device types of a raw input header.
inline constexpr uint32_t RIM_TYPEMOUSE = 0;
inline constexpr uint32_t RIM_TYPEKEYBOARD = 1;
inline constexpr uint32_t RIM_TYPEHID = 2;

// At most this many contacts are kept per device; further sequences wait until one ends.
inline constexpr size_t raw_contacts_per_device = 32;

// A device as the layer describes it: its type, the input device code its messages carry, its name,
// the inclusive ranges of its X and Y axes (the units of its reports) and the number of contacts it
// reports at once (0: it does not say).
struct raw_device_info {
  uint32_t type = RIM_TYPEHID;
  uint32_t source = 0;  // input_device_* (input.h)
  std::string name;
  int32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  uint32_t contact_slots = 0;
};

// One contact of a report: its identifier (the lowest one free on the device when it began), its
// position in the device's axis units, and whether its tip is down (up only in the report of its end).
struct raw_contact {
  int32_t id = 0;
  int32_t x = 0, y = 0;
  bool tip = true;
  friend bool operator==(const raw_contact&, const raw_contact&) = default;
};

struct raw_input_header {
  uint32_t type = 0;
  intptr_t device = 0;
};

// Describes a device under a handle of the caller's (the GTK driver's GdkDevice; a test's own
// number); describing it again replaces the description. Main thread only.
void set_raw_device(intptr_t device, const raw_device_info& info);
bool raw_device_known(intptr_t device);

// A change of one touch sequence of a device, at a point in the device's axis units.
struct touch_sequence_event {
  enum kind_t : uint8_t { begin, update, end } kind = begin;
  window_handle window = 0;
  intptr_t device = 0;
  uintptr_t sequence = 0;
  int32_t x = 0, y = 0;
  uint32_t time = 0;
};

// Updates the device's contacts and queues WM_INPUT for the window (wParam 0, lParam a raw input
// handle). An ending contact is in that report with its tip up and is gone after it. A mouse or
// keyboard device keeps no contacts: its WM_INPUT reports none. Nothing is queued for an unknown
// device, a disabled window, an update or end of a sequence the device does not have, or a begin
// beyond the device's contact limit.
void translate_touch_sequence(const touch_sequence_event& event);

// The header of a raw input handle (RID_HEADER); false for a handle unknown or too old (the newest
// 64 inputs are kept).
bool raw_input_header_of(intptr_t input, raw_input_header& out);
// The contacts of a raw input handle's report (RID_INPUT), in first-touch order; false as above.
bool raw_input_report(intptr_t input, std::vector<raw_contact>& out);
// The description of a device (RIDI_DEVICEINFO); false for an unknown device.
bool raw_device_description(intptr_t device, raw_device_info& out);

// A screen coordinate (device pixels from the screen's edge, over an extent of that many pixels)
// in the units of an axis that spans the screen: the axis's minimum at the first pixel, its maximum
// at the last, clamped to the range.
int32_t axis_units(double screen_pixel, int screen_extent, int32_t axis_min, int32_t axis_max);

// Forgets every device's contacts and the kept inputs (the descriptions stay).
void reset_raw_input();

}  // namespace pal
