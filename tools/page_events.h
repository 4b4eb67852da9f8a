// The event lines of page runs (vkspage and the page fuzz targets): pointer, wheel, key, text and
// composition input on elements found by selector, the clipboard and the warning beeps, pictures
// against references beside the page, the clock, resizing, closing and eval. A line drives a
// host: the offscreen script view, or the engine window under the window layer's headless driver.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gool/geom.h"
#include "html/view/desktop_services.h"
#include "tools/png_io.h"
#include "vks/bindings/offscreen_xview.h"

namespace page_events {

using point = gool::geom::point_t<int>;

// Pointer steps a line is made of; `double_press` is the second press of a double click.
enum class pointer_step : uint8_t { move, press, double_press, release, wheel };

// Mouse buttons (the view's button word) and key-state bits of the lines.
inline constexpr uint32_t button_left = 1, button_right = 2, button_middle = 4, button_x1 = 8, button_x2 = 16;
inline constexpr uint32_t state_control = 1, state_shift = 2, state_alt = 4;

// What the lines drive. Points are in view coordinates; `wheel` is in notches (positive: away
// from the user).
class host {
 public:
  virtual ~host() = default;
  virtual vks::xview* view() = 0;
  virtual void pointer(pointer_step step, point at, uint32_t buttons, uint32_t key_state, double wheel) = 0;
  // A key pressed and released with the modifiers of the state held, and the characters it types.
  virtual void key(uint32_t virtual_key, uint32_t key_state, const std::u16string& chars) = 0;
  // Characters as an input method commits them: one KEY_CHAR per UTF-16 unit.
  virtual void chars(const std::u16string& units) = 0;
  // The composition in progress (kind 0) or committed (kind 1).
  virtual void composition(int kind, const std::u16string& text, int32_t caret) = 0;
  virtual void advance(uint32_t ms) = 0;
  virtual void resize(int width, int height) = 0;
  // Paints the view into `out`; false when nothing could be painted.
  virtual bool paint(png_io::picture& out) = 0;
  // Passes until nothing is queued.
  virtual void idle() = 0;
  virtual bool closed() = 0;
  // Adds a step to the pointer path the next drag out of the view takes (buttons 0: the drop);
  // false when the host runs no drags of its own.
  virtual bool add_drag_step(point /*at*/, uint32_t /*buttons*/, uint32_t /*key_state*/) { return false; }
  // Runs the action in the next drag once it has taken the last step added so far (a picture of
  // the drag under way); false when no drag path is being built.
  virtual bool add_drag_action(std::function<void()> /*run*/) { return false; }
  // While held, pointer and key records stay queued in the window layer until the hold ends,
  // so that a handler running a nested message step takes the ones after it itself; false when
  // the host has no such queue.
  virtual bool hold_input(bool /*on*/) { return false; }
};

// The offscreen script view as a host: the lines call its window entries directly.
class offscreen_host : public host {
 public:
  explicit offscreen_host(vks::offscreen_xview* v) : v_(v) {}
  vks::xview* view() override { return v_; }
  void pointer(pointer_step step, point at, uint32_t buttons, uint32_t key_state, double wheel) override;
  void key(uint32_t virtual_key, uint32_t key_state, const std::u16string& chars) override;
  void chars(const std::u16string& units) override;
  void composition(int kind, const std::u16string& text, int32_t caret) override;
  void advance(uint32_t ms) override;
  void resize(int width, int height) override;
  bool paint(png_io::picture& out) override;
  void idle() override;
  bool closed() override { return v_->closed; }

 private:
  vks::offscreen_xview* v_;
};

// How a run treats its lines: the program named in its messages, the page's folder (where
// pictures are found, with its trailing '/'), whether picture lines write their references
// instead of comparing, and the beep count the printed count starts from.
struct options {
  const char* program = "vkspage";
  std::string folder;
  bool write_pictures = false;
  uint64_t beep_base = html::warning_beep_count();
};

// Idle passes until one finds nothing to do (at most 100 rounds of 1000 passes).
void idle(vks::offscreen_xview* v);
// One event line; unknown lines, missing elements and pictures that differ print a line saying so.
void run_line(host& h, const std::string& line, const options& o);
void run_line(vks::offscreen_xview* v, const std::string& line);

// ---- Pieces of the grammar, for tests and other runners
// A line's text: UTF-8 with the escapes \n, \t, \r, \s (a space), \\ and \uXXXX (one UTF-16 unit,
// so lone surrogates can be typed) or \u{X...} (one code point).
std::u16string decode_text(const std::string& text);
// UTF-16 printed as UTF-8, with line breaks, tabs, backslashes, control characters and lone
// surrogates as escapes decode_text reads back.
std::string printable(const std::u16string& units);
// A key word "[Ctrl+][Shift+][Alt+]NAME": its virtual key, key state and characters; false for an
// unknown name. NAME is Enter, Escape, Tab, Space, Backspace, Left, Up, Right, Down, Home, End,
// PageUp, PageDown, Insert, Delete, F1 to F12, or one letter, digit or punctuation character.
bool parse_key(const std::string& word, uint32_t& virtual_key, uint32_t& key_state, std::u16string& chars);

}  // namespace page_events
