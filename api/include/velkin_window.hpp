// C++ engine window for hosts (C++ only, header-only, over velkin.h): an event handler and host
// callback in one object that creates its window through the function table, with the window
// delegate that hands each window message to the object first.
//
// References: the object starts with three, one for its window-level handler (given back when
// the handler is detached), one for the window (given back by the engine-destroyed notification)
// and one for the window delegate. The window layer calls no delegate once the window's
// destruction has begun, and the engine-destroyed notification comes from that destruction, so
// the delegate's reference goes with it; nothing is called on the object after its last release.
#pragma once

#include "velkin_event_handler.hpp"
#include "velkin_host.hpp"

namespace Velkin {

class window : public event_handler, public host<window> {
 public:
  // Creates the window: creation flags, frame rectangle (empty: left to the platform) and parent.
  window(uint32_t flags, const RECT& frame, HWINDOW parent = nullptr) : event_handler(3) {
    hwnd = api()->create_window(flags, &frame, &window_delegate, this, parent);
    if (!hwnd) {
      // Neither the delegate nor the engine will ever give these back.
      asset_release();
      asset_release();
    }
  }

  HWINDOW get_hwnd() const { return hwnd; }

  // The window-message operation: called by the delegate for every message the delegate sees;
  // setting `handled` makes the answer the message's result.
  virtual LRESULT on_window_message(HWINDOW, uint32_t /*msg*/, WPARAM, LPARAM, bool& /*handled*/) { return 0; }

  uint32_t on_engine_destroyed(VELKIN_ENGINE_DESTROYED_NOTIFICATION*) override {
    if (!hwnd) return 0;  // told before; its references are gone already
    hwnd = nullptr;
    asset_release();  // the delegate's
    asset_release();  // the window's: the object may be gone now
    return 0;
  }

  // The window delegate: `param` is the window object.
  static LRESULT window_delegate(HWINDOW hw, uint32_t msg, WPARAM wp, LPARAM lp, void* param, VBOOL* handled) {
    auto* self = static_cast<window*>(param);
    if (!self) return 0;
    bool done = false;
    LRESULT r = self->on_window_message(hw, msg, wp, lp, done);
    if (handled) *handled = done ? 1 : 0;
    return r;
  }

 protected:
  ~window() override = default;

  HWINDOW hwnd = nullptr;
};

}  // namespace Velkin
