// Raw input of touch devices, headless: touch sequences injected for a described device become
// WM_INPUT whose reports hold the device's contacts in first-touch order, an ending contact once
// with its tip up; what the layer ignores; the kept inputs; screen points in a device's axis units.
#include <string>
#include <vector>

#include "pal/window/input.h"
#include "pal/window/raw_input.h"
#include "pal/window/window_geometry.h"
#include "tests/pal/window_fixture.h"

namespace pal::testing {
namespace {

using strings = std::vector<std::string>;
using kind = touch_sequence_event::kind_t;

// Device handles of these tests: descriptions stay for the process, so each test takes new ones.
intptr_t new_device(uint32_t type = RIM_TYPEHID) {
  static intptr_t next = 0x5000;
  raw_device_info info;
  info.type = type;
  info.source = type == RIM_TYPEHID ? input_device_touchpad : input_device_mouse;
  info.x_max = 1000, info.y_max = 800;
  set_raw_device(++next, info);
  return next;
}

std::string text_of(const std::vector<raw_contact>& report) {
  std::string out;
  for (const raw_contact& c : report) {
    if (!out.empty()) out += ' ';
    out += std::to_string(c.id) + "@" + std::to_string(c.x) + "," + std::to_string(c.y) + (c.tip ? "" : " up");
  }
  return out;
}

class raw_input : public window_test {
 protected:
  void SetUp() override {
    window_test::SetUp();
    reset_input_state();
    window = make(40, 30, 300, 200);
    drain();
  }
  void TearDown() override {
    reset_input_state();
    window_test::TearDown();
  }
  void touch(intptr_t device, kind k, uintptr_t sequence, int x, int y) {
    touch_sequence_event e;
    e.kind = k, e.window = window, e.device = device, e.sequence = sequence, e.x = x, e.y = y;
    translate_touch_sequence(e);
  }
  // The reports of the WM_INPUT queued since the last call, read back by handle.
  strings reports() {
    strings out;
    message m;
    while (peek_message(m, 0, 0, 0, PM_REMOVE)) {
      if (m.code != WM_INPUT) continue;
      EXPECT_EQ(m.window, window);
      EXPECT_EQ(m.wparam, 0u);
      raw_input_header header;
      std::vector<raw_contact> report;
      EXPECT_TRUE(raw_input_header_of(m.lparam, header));
      EXPECT_TRUE(raw_input_report(m.lparam, report));
      headers.push_back(header);
      devices.push_back(m.device);
      out.push_back(text_of(report));
    }
    return out;
  }
  window_handle window = 0;
  std::vector<raw_input_header> headers;
  std::vector<uint32_t> devices;
};

TEST_F(raw_input, ReportsHoldTheDevicesContactsInFirstTouchOrder) {
  const intptr_t pad = new_device(), other = new_device();
  touch(pad, kind::begin, 100, 10, 20);
  touch(pad, kind::begin, 7, 30, 40);  // a lower sequence number touching later comes later
  touch(other, kind::begin, 100, 1, 1);  // another device's contacts are its own
  touch(pad, kind::update, 100, 11, 21);
  touch(pad, kind::end, 100, 12, 22);
  touch(pad, kind::begin, 5, 50, 60);  // the freed identifier 0, behind the older contact
  touch(pad, kind::end, 7, 30, 40);
  touch(pad, kind::end, 5, 50, 60);
  EXPECT_EQ(reports(), (strings{"0@10,20", "0@10,20 1@30,40", "0@1,1", "0@11,21 1@30,40", "0@12,22 up 1@30,40",
                                "1@30,40 0@50,60", "1@30,40 up 0@50,60", "0@50,60 up"}));
  ASSERT_EQ(headers.size(), 8u);
  EXPECT_EQ(headers[0].type, RIM_TYPEHID);
  EXPECT_EQ(headers[0].device, pad);
  EXPECT_EQ(headers[2].device, other);
  EXPECT_EQ(devices[0], input_device_touchpad);
  // Nothing is down any more: a new touch starts alone.
  touch(pad, kind::begin, 9, 70, 80);
  EXPECT_EQ(reports(), strings{"0@70,80"});
}

TEST_F(raw_input, WhatTheLayerIgnores) {
  const intptr_t pad = new_device();
  struct row {
    const char* name;
    intptr_t device;
    kind k;
    uintptr_t sequence;
  } rows[] = {
      {"an unknown device", 0x7fff0001, kind::begin, 1},
      {"an update of a sequence the device does not have", pad, kind::update, 2},
      {"an end of a sequence the device does not have", pad, kind::end, 3},
  };
  for (const row& r : rows) {
    touch(r.device, r.k, r.sequence, 5, 5);
    EXPECT_EQ(reports(), strings{}) << r.name;
  }
  // A disabled window gets no input.
  enable_window(window, false);
  touch(pad, kind::begin, 1, 5, 5);
  EXPECT_EQ(reports(), strings{});
  enable_window(window, true);
  // A mouse's touches are input of a mouse: no report, and nothing kept for the device.
  const intptr_t mouse = new_device(RIM_TYPEMOUSE);
  touch(mouse, kind::begin, 1, 5, 5);
  touch(mouse, kind::end, 1, 5, 5);
  EXPECT_EQ(reports(), (strings{"", ""}));
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0].type, RIM_TYPEMOUSE);
  EXPECT_EQ(devices[0], input_device_mouse);
}

TEST_F(raw_input, ADeviceKeepsAtMostItsLimitOfContacts) {
  const intptr_t pad = new_device();
  for (uintptr_t s = 1; s <= raw_contacts_per_device + 1; ++s) touch(pad, kind::begin, s, int(s), 0);
  strings got = reports();
  ASSERT_EQ(got.size(), raw_contacts_per_device);
  // The sequence past the limit is not a contact: its update changes nothing either.
  touch(pad, kind::update, raw_contacts_per_device + 1, 1, 1);
  EXPECT_EQ(reports(), strings{});
  touch(pad, kind::end, 1, 1, 0);
  touch(pad, kind::begin, raw_contacts_per_device + 1, 99, 0);
  got = reports();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].substr(got[1].size() - 5), "@99,0");
}

TEST_F(raw_input, OnlyTheNewestSixtyFourInputsAreKept) {
  const intptr_t pad = new_device();
  std::vector<intptr_t> handles;
  for (int i = 0; i < 65; ++i) touch(pad, kind::begin, 1, i, 2 * i);  // a begin of a live sequence moves it
  message m;
  while (peek_message(m, 0, 0, 0, PM_REMOVE))
    if (m.code == WM_INPUT) handles.push_back(m.lparam);
  ASSERT_EQ(handles.size(), 65u);
  std::vector<raw_contact> report;
  raw_input_header header;
  EXPECT_FALSE(raw_input_report(handles[0], report));
  EXPECT_FALSE(raw_input_header_of(handles[0], header));
  ASSERT_TRUE(raw_input_report(handles[64], report));
  EXPECT_EQ(report, (std::vector<raw_contact>{{0, 64, 128, true}}));
  EXPECT_FALSE(raw_input_report(0, report));
  EXPECT_TRUE(report.empty());
  // Forgetting the input state ends the device's contacts too.
  reset_input_state();
  touch(pad, kind::update, 1, 0, 0);
  EXPECT_EQ(reports(), strings{});
}

TEST(raw_axis_units, ScreenPixelsSpanTheAxis) {
  struct row {
    double pixel;
    int extent;
    int32_t min, max, units;
  } rows[] = {
      {0, 1920, 0, 1919, 0},           // the screen's own pixels
      {1919, 1920, 0, 1919, 1919},
      {959.5, 1920, 0, 4095, 2048},    // the middle of a 12-bit axis, rounded
      {1919, 1920, -100, 100, 100},    // the last pixel is the maximum
      {-5, 1920, 0, 4095, 0},          // off the screen: clamped
      {5000, 1920, 0, 4095, 4095},
      {10, 1, 3, 9, 3},                // no extent to span: the minimum
      {1919, 1920, 9, 3, 9},            // reversed bounds are a range all the same
      {1e300, 1920, INT32_MIN, INT32_MAX, INT32_MAX},
  };
  for (const row& r : rows)
    EXPECT_EQ(axis_units(r.pixel, r.extent, r.min, r.max), r.units) << r.pixel << " of " << r.extent;
}

}  // namespace
}  // namespace pal::testing
