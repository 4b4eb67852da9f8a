// The engine window as a host of page runs: a main frame of the application showing the page on
// the window layer (headless when LX_HEADLESS=1), driven through the layer's input translation,
// its input method and its scripted drags, so that what only the engine window does (capture,
// double clicks by the layer's rule, drag and drop, popup windows) runs as it does for a user.
#pragma once

#include <string>
#include <vector>

#include "pal/window/drag_drop.h"
#include "pal/window/window.h"
#include "tools/page_events.h"

namespace page_events {

class window_host : public host {
 public:
  // A frame of the client size loading the URL; valid() tells whether it came up with a document.
  window_host(const std::string& url, int width, int height);
  ~window_host() override;
  bool valid() const { return view_ != nullptr; }

  vks::xview* view() override { return view_; }
  void pointer(pointer_step step, point at, uint32_t buttons, uint32_t key_state, double wheel) override;
  void key(uint32_t virtual_key, uint32_t key_state, const std::u16string& chars) override;
  void chars(const std::u16string& units) override;
  void composition(int kind, const std::u16string& text, int32_t caret) override;
  void advance(uint32_t ms) override;
  void resize(int width, int height) override;
  bool paint(png_io::picture& out) override;
  void idle() override;
  bool closed() override;
  // Adds a step to the next drag's pointer path (client point, buttons held, key state).
  bool add_drag_step(point at, uint32_t buttons, uint32_t key_state) override;
  bool add_drag_action(std::function<void()> run) override;
  bool hold_input(bool on) override;

 private:
  // Dispatches what is queued unless input is held.
  void pump_unless_held();
  bool holding_ = false;
  void modifier_keys(uint32_t key_state, bool press);
  tool::handle<html::view> made_;
  vks::xview* view_ = nullptr;
  pal::window_handle frame_ = 0;
  uint32_t time_ = 1000;  // the input records' clock, in ms
  std::vector<pal::drag_step> drag_steps_;
};

}  // namespace page_events
