// Raw touch input of a view's window: WM_INPUT reports of touch devices become the view's contact
// frames. Each device is described once for the process, from the window layer's description.
#pragma once

#include <cstdint>
#include <vector>

#include "html/view/touch_contact.h"
#include "pal/window/raw_input.h"
#include "tool/array.h"

namespace html {
class view;
}

namespace mswin {

// A touch device as the window layer describes it, kept for the process under its device handle.
struct touch_device {
  intptr_t handle = 0;
  int32_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // its axes, the units of its contacts
  uint32_t contact_slots = 0;  // the contacts a report is read for; 0: every one it holds

  // The device's description, made on its first use and kept; null while the layer does not know
  // the device (nothing is remembered then).
  static const touch_device* of(intptr_t device);
};

// The contacts of the report whose tip is down, in report order, among its first contact_slots
// entries: (identifier, x, y) each.
tool::array<html::touch_contact> read_contacts(const touch_device& device, const std::vector<pal::raw_contact>& report);

// Reads a WM_INPUT: answers the device type of its header (pal::RIM_TYPE*; -1 when it cannot be
// read) and, for a touch (HID) device, fills the frame with its contacts; the frame is empty
// otherwise and when no contact is down.
int read_raw_input(intptr_t input, tool::array<html::touch_contact>& frame);

// WM_INPUT of the view's window: the frame of a HID device goes to the view's touchpad contacts with
// key state 0 (empty when no contact is down, which ends touch); other devices are ignored. Answers
// true for mouse input, false for everything else.
bool on_raw_input(intptr_t input, html::view* v);

}  // namespace mswin
