// mswin::window's modal message step: one step of a loop a script or dialog runs, by mode, and the
// capture loop of a left-button drag. WM_QUIT taken here is posted again so the outer loop ends
// too, and steps nest at most 32 deep.
#include <chrono>
#include <thread>

#include "html/dom/element.h"
#include "mswin/message_loop.h"
#include "mswin/window.h"
#include "pal/window/focus.h"
#include "pal/window/input.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window_constants.h"

namespace mswin {

namespace {

void sleep_a_moment() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// The layer's get-message filter already saw the message (it stands for the message hook):
// dispatching is handing it to its window.
void dispatch(const pal::message& m) { pal::dispatch_message(m); }

// The left-button drag: until release (true), ESC or a capture the view moved elsewhere (false).
bool capture_loop(window& w, pal::window_handle h, bool& result) {
  tool::handle<html::element> held(w.capture_element.ptr());
  pal::set_capture(h);
  auto give_up = [] { pal::release_capture(); };
  for (;;) {
    pal::message m;
    if (!pal::get_message(m)) {
      give_up();
      pal::post_quit(int(m.wparam));
      return false;
    }
    dispatch(m);
    if (m.code == pal::WM_LBUTTONUP) break;
    if (m.code == pal::WM_KEYDOWN && m.wparam == uintptr_t(pal::VK_ESCAPE)) {
      result = false;
      break;
    }
    if (pal::async_key_state(pal::VK_LBUTTON) >= 0) break;
    if (held && (w.hwnd() != h || w.capture_element.ptr() != held.ptr())) {
      result = false;
      break;
    }
  }
  give_up();
  return true;
}

}  // namespace

bool window::do_event(int mode, bool& result) {
  pal::window_handle h = hwnd();
  if (!h || !current_document() || closed) return false;
  nested_loop_guard scope;
  if (scope.refused()) {
    debug_print_w(0, 2, tool::wchars(too_many_loops_text));
    return false;
  }
  tool::handle<window> hold(this);
  modal_step = 0;
  result = true;
  pal::message m;
  // A quit taken off the queue is put back for the loop outside.
  auto requit = [&] {
    pal::post_quit(int(m.wparam));
    return false;
  };
  switch (mode) {
    case 0:
      if (!pal::get_message(m)) return requit();
      dispatch(m);
      return true;
    case 1:
      if (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) {
        if (m.code == pal::WM_QUIT) return requit();
        dispatch(m);
      } else {
        sleep_a_moment();
      }
      return true;
    case 2:
      while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) {
        if (m.code == pal::WM_QUIT) return requit();
        dispatch(m);
      }
      sleep_a_moment();
      return true;
    case 3: return capture_loop(*this, h, result);
    case 4: pump_async(); return true;
    default: return false;
  }
}

}  // namespace mswin
