// Raw touch input through the engine's dispatcher, headless: touch sequences injected for a device
// reach an engine window as WM_INPUT; its frames of contacts go to the view, which turns the first
// contact into mouse code 252 and the empty frame of the last release into 253. Mouse input is
// ignored, a device is described once, and a report is read for the device's contact slots only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/view/window_params.h"
#include "mswin/raw_input.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "pal/window/input.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/raw_input.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"

namespace {

using strings = std::vector<std::string>;
using point = gool::geom::point_t<int>;
using kind = pal::touch_sequence_event::kind_t;

class touch_window : public mswin::window {
 public:
  explicit touch_window(const html::window_params& p) : mswin::window(p) {}
  strings calls;
  bool on_mouse_raw(uint32_t code, uint32_t buttons, uint32_t key_state, point pt) override {
    calls.push_back("mouse " + std::to_string(code) + " " + std::to_string(buttons) + " " + std::to_string(key_state) +
                    " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    return false;
  }
};

tool::handle<touch_window> last_made;

void touch_maker(tool::handle<html::view>& out, const html::window_params& p) {
  last_made = new touch_window(p);
  out = last_made.ptr();
}

// A device of these tests' own: descriptions stay for the process, so each test takes a new one.
intptr_t new_device(uint32_t type, uint32_t slots = 0) {
  static intptr_t next = 0x7000;
  pal::raw_device_info info;
  info.type = type;
  info.source = type == pal::RIM_TYPEHID ? pal::input_device_touchpad : pal::input_device_mouse;
  info.x_max = 4095, info.y_max = 4095;
  info.contact_slots = slots;
  pal::set_raw_device(++next, info);
  return next;
}

std::string text_of(const tool::array<html::touch_contact>& frame) {
  std::string out = "[";
  for (const html::touch_contact& c : frame)
    out += (out.size() > 1 ? " " : "") + std::to_string(c.id) + "@" + std::to_string(c.x) + "," + std::to_string(c.y);
  return out + "]";
}

class raw_touch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mswin::register_child_class());
    mswin::set_window_view_maker(touch_maker);
    pal::reset_input_state();
    pal::create_window_params c;
    c.class_name = mswin::child_class_name;
    c.style = pal::WS_POPUP;
    c.x = 100, c.y = 50, c.width = 200, c.height = 100;
    handle = pal::create_window(c);
    ASSERT_NE(handle, 0u);
    window = last_made;
    ASSERT_TRUE(window);
    window->last_mouse_point = {12, 34};
    // Each WM_INPUT's frame as the dispatcher will read it, seen as it leaves the queue.
    pal::set_get_message_filter([this](pal::message& m) {
      if (m.code == pal::WM_INPUT) {
        tool::array<html::touch_contact> frame;
        types.push_back(mswin::read_raw_input(m.lparam, frame));
        frames.push_back(text_of(frame));
        inputs.push_back(m.lparam);
      }
      return true;
    });
    pump();
  }
  void TearDown() override {
    pal::set_get_message_filter(nullptr);
    if (pal::is_window(handle)) pal::destroy_window(handle);
    pump();
    mswin::set_window_view_maker(nullptr);
    last_made = nullptr;
    pal::reset_input_state();
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  void touch(intptr_t device, kind k, uintptr_t sequence, int x, int y) {
    pal::touch_sequence_event e;
    e.kind = k, e.window = handle, e.device = device, e.sequence = sequence, e.x = x, e.y = y;
    pal::translate_touch_sequence(e);
    pump();
  }

  pal::window_handle handle = 0;
  tool::handle<touch_window> window;
  strings frames;
  std::vector<int> types;
  std::vector<intptr_t> inputs;
};

TEST_F(raw_touch, FirstContactDownAndLastReleaseUp) {
  const intptr_t pad = new_device(pal::RIM_TYPEHID);
  touch(pad, kind::begin, 1, 100, 200);
  touch(pad, kind::begin, 2, 300, 400);
  touch(pad, kind::update, 1, 110, 210);
  touch(pad, kind::end, 2, 300, 400);
  touch(pad, kind::end, 1, 110, 210);
  EXPECT_EQ(frames, (strings{"[0@100,200]", "[0@100,200 1@300,400]", "[0@110,210 1@300,400]", "[0@110,210]", "[]"}));
  // Key state 0 from the input, with the view's touch bit, at the last mouse point.
  EXPECT_EQ(window->calls, (strings{"mouse 252 0 64 12,34", "mouse 253 0 64 12,34"}));
  EXPECT_EQ(window->touch_active, 0);
}

TEST_F(raw_touch, MouseAndKeyboardInputIsIgnored) {
  const intptr_t mouse = new_device(pal::RIM_TYPEMOUSE), keys = new_device(pal::RIM_TYPEKEYBOARD);
  touch(mouse, kind::begin, 1, 10, 10);
  touch(keys, kind::begin, 1, 10, 10);
  EXPECT_EQ(types, (std::vector<int>{int(pal::RIM_TYPEMOUSE), int(pal::RIM_TYPEKEYBOARD)}));
  EXPECT_EQ(window->calls, strings{});
  ASSERT_EQ(inputs.size(), 2u);
  // True for mouse input alone; false for the keyboard, a touch report and an unreadable handle.
  EXPECT_TRUE(mswin::on_raw_input(inputs[0], window));
  EXPECT_FALSE(mswin::on_raw_input(inputs[1], window));
  const intptr_t pad = new_device(pal::RIM_TYPEHID);
  touch(pad, kind::begin, 1, 10, 10);
  window->calls.clear();
  EXPECT_FALSE(mswin::on_raw_input(inputs.back(), window));
  EXPECT_EQ(window->calls, strings{});  // contacts still down: no second 252
  EXPECT_FALSE(mswin::on_raw_input(0, window));
  // The dispatcher's row: not handled, whatever the input.
  bool handled = true;
  EXPECT_EQ(mswin::handle_window_message(handle, pal::WM_INPUT, 0, inputs[0], &handled), 0);
  EXPECT_FALSE(handled);
}

TEST_F(raw_touch, ADeviceIsDescribedOnce) {
  const intptr_t pad = new_device(pal::RIM_TYPEHID);
  touch(pad, kind::begin, 1, 1, 1);
  ASSERT_NE(mswin::touch_device::of(pad), nullptr);
  EXPECT_EQ(mswin::touch_device::of(pad)->x_max, 4095);
  // The layer describes the device anew: the description made at its first input stays.
  pal::raw_device_info narrower;
  narrower.x_max = 9, narrower.contact_slots = 1;
  pal::set_raw_device(pad, narrower);
  touch(pad, kind::begin, 2, 2, 2);
  EXPECT_EQ(frames.back(), "[0@1,1 1@2,2]");
  EXPECT_EQ(mswin::touch_device::of(pad)->x_max, 4095);
  // A device the layer does not know has no description, and none is remembered for it.
  EXPECT_EQ(mswin::touch_device::of(0x7fff0002), nullptr);
}

TEST_F(raw_touch, AReportIsReadForTheDevicesContactSlots) {
  const intptr_t pad = new_device(pal::RIM_TYPEHID, 2);
  touch(pad, kind::begin, 1, 10, 10);
  touch(pad, kind::begin, 2, 20, 20);
  touch(pad, kind::begin, 3, 30, 30);  // a third contact the device has no slot for
  touch(pad, kind::end, 1, 10, 10);    // the lifted finger still takes its slot in this report
  touch(pad, kind::update, 3, 31, 31);
  EXPECT_EQ(frames, (strings{"[0@10,10]", "[0@10,10 1@20,20]", "[0@10,10 1@20,20]", "[1@20,20]", "[1@20,20 2@31,31]"}));
}

}  // namespace
