// The engine window host. Pointer steps become the layer's pointer records (a double press keeps
// the previous records' time, so the layer makes it a double click; any other press comes a second
// later, so it never does); keys and pointer records have their modifier keys pressed around them;
// typed units are posted as WM_CHAR; compositions go through the window's input method.
#include "tools/page_window.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/popup.h"
#include "mswin/window.h"
#include "pal/window/event_loop.h"
#include "pal/window/input.h"
#include "pal/window/input_method.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/paint.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace page_events {

namespace {

constexpr uint32_t record_gap_ms = 1000;  // past any double-click time

void pump() {
  pal::message m;
  while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
}

int layer_button(uint32_t buttons) {
  if (buttons & button_right) return 3;
  if (buttons & button_middle) return 2;
  if (buttons & button_x1) return 8;
  if (buttons & button_x2) return 9;
  return 1;
}

uint32_t layer_modifiers(uint32_t key_state) {
  return (key_state & state_shift ? pal::input_shift : 0) | (key_state & state_control ? pal::input_control : 0) |
         (key_state & state_alt ? pal::input_alt : 0);
}

// X key symbols of the keys the lines name.
constexpr uint32_t keysym_shift = 0xFFE1, keysym_control = 0xFFE3, keysym_alt = 0xFFE9;
constexpr struct {
  int virtual_key;
  uint32_t keysym;
} named_keysyms[] = {
    {pal::VK_RETURN, 0xFF0D}, {pal::VK_ESCAPE, 0xFF1B}, {pal::VK_TAB, 0xFF09},  {pal::VK_SPACE, 0x20},
    {pal::VK_BACK, 0xFF08},   {pal::VK_LEFT, 0xFF51},   {pal::VK_UP, 0xFF52},   {pal::VK_RIGHT, 0xFF53},
    {pal::VK_DOWN, 0xFF54},   {pal::VK_HOME, 0xFF50},   {pal::VK_END, 0xFF57},  {pal::VK_PRIOR, 0xFF55},
    {pal::VK_NEXT, 0xFF56},   {pal::VK_INSERT, 0xFF63}, {pal::VK_DELETE, 0xFFFF},
    // The keypad: digits 96..105 and the operators, so that Ctrl with them reaches the layer.
    {96, 0xFFB0},  {97, 0xFFB1},  {98, 0xFFB2},  {99, 0xFFB3},  {100, 0xFFB4}, {101, 0xFFB5},
    {102, 0xFFB6}, {103, 0xFFB7}, {104, 0xFFB8}, {105, 0xFFB9}, {106, 0xFFAA}, {107, 0xFFAB},
    {109, 0xFFAD}, {110, 0xFFAE}, {111, 0xFFAF},
};

// The key symbol of a key and its unshifted level; the character's own symbol for printable keys.
void keysyms_of(uint32_t virtual_key, const std::u16string& typed, uint32_t& keysym, uint32_t& base) {
  keysym = base = 0;
  for (const auto& k : named_keysyms)
    if (uint32_t(k.virtual_key) == virtual_key) keysym = base = k.keysym;
  if (virtual_key >= uint32_t(pal::VK_F1) && virtual_key <= uint32_t(pal::VK_F12))
    keysym = base = 0xFFBE + (virtual_key - uint32_t(pal::VK_F1));
  if (keysym) return;
  // The US layout's punctuation keys by their unshifted character.
  static const std::pair<uint32_t, char> punctuation[] = {{0xC0, '`'}, {0xBD, '-'}, {0xBB, '='}, {0xDB, '['},
                                                          {0xDD, ']'}, {0xDC, '\\'}, {0xBA, ';'}, {0xDE, '\''},
                                                          {0xBC, ','}, {0xBE, '.'}, {0xBF, '/'}};
  if (virtual_key >= 'A' && virtual_key <= 'Z') base = virtual_key - 'A' + 'a';
  else if (virtual_key >= '0' && virtual_key <= '9') base = virtual_key;
  for (const auto& p : punctuation)
    if (p.first == virtual_key) base = uint32_t(uint8_t(p.second));
  keysym = !typed.empty() && typed[0] >= 32 && typed[0] < 127 ? typed[0] : base;
  if (!base) base = keysym;
}

std::string utf8_of(const std::u16string& units) {
  std::string out;
  for (char16_t c : units) {
    if (c < 0x80) out += char(c);
    else if (c < 0x800) out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
    else out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

window_host::window_host(const std::string& url, int width, int height) {
  mswin::application* app = mswin::application::instance();
  if (!app) return;
  html::window_params p(html::window_frame);
  p.url = tool::string(tool::chars(url.c_str(), url.size()));
  p.main_window = 1;
  p.client = 1;
  p.x = 0, p.y = 0, p.width = width, p.height = height;
  app->create_frame(made_, p);
  auto* w = dynamic_cast<mswin::window*>(made_.ptr());
  if (!w || !w->hwnd() || !w->current_document()) return;
  frame_ = w->hwnd();
  view_ = w;
  pal::show_window(frame_, pal::SW_SHOW);
  idle();
}

window_host::~window_host() {
  if (frame_ && pal::is_window(frame_)) pal::destroy_window(frame_);
  pump();
  made_ = nullptr;
}

void window_host::pointer(pointer_step step, point at, uint32_t buttons, uint32_t key_state, double wheel) {
  pal::pointer_event e;
  e.window = frame_;
  e.x = at.x, e.y = at.y;
  e.modifiers = layer_modifiers(key_state);
  // A press starts a gesture past any double-click time; the rest follow it closely.
  time_ += step == pointer_step::press ? record_gap_ms : 1;
  e.time = time_;
  switch (step) {
    case pointer_step::move: e.kind = pal::pointer_event::motion; break;
    case pointer_step::press:
    case pointer_step::double_press:
      e.kind = pal::pointer_event::press;
      e.button = layer_button(buttons);
      break;
    case pointer_step::release:
      e.kind = pal::pointer_event::release;
      e.button = layer_button(buttons);
      break;
    case pointer_step::wheel:
      e.kind = pal::pointer_event::wheel;
      e.wheel_y = -wheel;  // the layer counts down as positive
      break;
  }
  // The window reads the modifiers as held keys while it takes the message.
  modifier_keys(key_state, true);
  pump_unless_held();
  pal::translate_pointer(e);
  pump_unless_held();
  modifier_keys(key_state, false);
  pump_unless_held();
}

void window_host::modifier_keys(uint32_t key_state, bool press) {
  const std::pair<uint32_t, uint32_t> keys[] = {
      {state_control, keysym_control}, {state_shift, keysym_shift}, {state_alt, keysym_alt}};
  for (const auto& k : keys) {
    if (!(key_state & k.first)) continue;
    pal::key_event e;
    e.press = press;
    e.window = frame_;
    e.keyval = e.base_keyval = k.second;
    e.time = time_;
    pal::translate_key(e);
  }
}

void window_host::key(uint32_t virtual_key, uint32_t key_state, const std::u16string& typed) {
  pal::key_event e;
  e.window = frame_;
  keysyms_of(virtual_key, typed, e.keyval, e.base_keyval);
  e.modifiers = layer_modifiers(key_state);
  e.time = ++time_;
  // The layer derives Enter's, Tab's, Backspace's and Ctrl+letter's characters itself.
  bool printable = !typed.empty() && typed[0] >= 32 && typed[0] != 127 && !(key_state & state_control);
  if (printable) e.text = utf8_of(typed);
  // Each record is taken while the keys it finds held are down.
  modifier_keys(key_state, true);
  pump_unless_held();
  pal::translate_key(e);
  pump_unless_held();
  e.press = false;
  e.text.clear();
  pal::translate_key(e);
  pump_unless_held();
  modifier_keys(key_state, false);
  pump_unless_held();
}

void window_host::chars(const std::u16string& units) {
  for (char16_t c : units) pal::post_message(frame_, pal::WM_CHAR, c, 1);
  pump();
}

void window_host::composition(int kind, const std::u16string& text, int32_t caret) {
  if (kind == 0) {
    pal::composition_changed(frame_, text, std::vector<uint8_t>(text.size(), 0), caret);
  } else {
    pal::composition_committed(frame_, text);
    pal::composition_ended(frame_);
  }
  pump();
}

void window_host::advance(uint32_t ms) {
  // The engine window keeps the real clock: its timers fall due while the loop waits.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end && !closed()) {
    pump();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    pal::wait_for_events(int(std::max<long long>(1, std::min<long long>(left, 20))));
  }
  time_ += ms;
  pump();
}

void window_host::resize(int width, int height) {
  pal::set_window_pos(frame_, 0, 0, 0, width, height, pal::SWP_NOMOVE | pal::SWP_NOZORDER);
  pump();
}

bool window_host::paint(png_io::picture& out) {
  if (closed()) return false;
  pal::update_window(frame_);
  // Popups paint their whole windows anew, so that the picture shows each as it stands.
  if (view_)
    for (const tool::handle<html::popup>& p : view_->child_popups)
      if (auto* native = dynamic_cast<mswin::popup*>(p.ptr()); native && native->hwnd) {
        native->repaint_window({0, 0, -1, -1}, true);
        pal::update_window(native->hwnd);
      }
  pump();
  pal::pixel_image image;
  if (!pal::compose_window(frame_, image)) return false;
  // What the screen shows over the client area, so that popup windows open over the page are in
  // the picture too; the frame alone where the screen cannot be read.
  int x = 0, y = 0;
  pal::pixel_image screen;
  if (pal::client_to_screen(frame_, x, y) &&
      pal::capture_screen_area({x, y, x + image.width, y + image.height}, screen) &&
      screen.width == image.width && screen.height == image.height)
    image = std::move(screen);
  out = {image.width, image.height, std::move(image.pixels)};
  return true;
}

void window_host::pump_unless_held() {
  if (!holding_) pump();
}

bool window_host::hold_input(bool on) {
  holding_ = on;
  if (!on) idle();
  return true;
}

void window_host::idle() {
  if (holding_) return;
  for (int round = 0; round < 100 && !closed(); ++round) {
    pump();
    pal::window_rect pending;
    if (!(pal::get_update_rect(frame_, pending) && !pending.empty())) break;
    pal::update_window(frame_);
  }
  pump();
}

bool window_host::closed() { return !frame_ || !pal::is_window(frame_) || view_->closed; }

bool window_host::add_drag_step(point at, uint32_t buttons, uint32_t key_state) {
  pal::drag_step s;
  s.x = at.x, s.y = at.y;
  pal::client_to_screen(frame_, s.x, s.y);
  s.key_state = (buttons & button_left ? pal::MK_LBUTTON : 0) | (buttons & button_right ? pal::MK_RBUTTON : 0) |
                (key_state & state_shift ? pal::MK_SHIFT : 0) | (key_state & state_control ? pal::MK_CONTROL : 0);
  drag_steps_.push_back(s);
  pal::set_headless_drag_steps(drag_steps_);
  if (!buttons) drag_steps_.clear();  // the drop ends the path; the next drag starts a new one
  return true;
}

bool window_host::add_drag_action(std::function<void()> run) {
  if (drag_steps_.empty()) return false;
  drag_steps_.back().after = std::move(run);
  pal::set_headless_drag_steps(drag_steps_);
  return true;
}

}  // namespace page_events
