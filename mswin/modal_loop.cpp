// mswin::window::show_modal: the window shown over its owner chain, which gets no input while the
// loop runs. The window is held for the loop, since its destruction inside the loop may release it,
// and only the collected windows that still exist are enabled again.
#include <vector>

#include "mswin/message_loop.h"
#include "mswin/window.h"
#include "pal/window/focus.h"
#include "pal/window/message_queue.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "tool/debug_output.h"

namespace mswin {

namespace {

// Whether the view belongs to the chain of owners of `self` below the first unowned one.
bool owned_chain_holds(html::view* self, html::view* candidate) {
  for (html::view* v = self; v; v = v->parent_view()) {
    if (v->unowned) return false;
    if (v == candidate) return true;
  }
  return false;
}

// The top-level windows of the thread the modal window disables.
std::vector<pal::window_handle> windows_to_disable(window& self, pal::window_handle h) {
  std::vector<pal::window_handle> out;
  for (pal::window_handle other : pal::top_level_windows()) {
    if (other == h) continue;
    uint32_t style = uint32_t(pal::window_long(other, pal::GWL_STYLE));
    if (style & pal::WS_CHILD) continue;
    if (!pal::is_window_visible(other) || !pal::is_window_enabled(other)) continue;
    pal::window_rect client;
    if ((style & pal::WS_POPUP) && (!pal::client_rect(other, client) || client.empty())) continue;
    html::view* v = html::view::from_hwnd(other);
    if (!v) continue;
    if (owned_chain_holds(&self, v)) out.push_back(other);
  }
  return out;
}

}  // namespace

// Held across the loop: the window may be released while it runs.
bool window::show_modal() {
  tool::handle<window> hold(this);
  return run_modal_loop() && !dialog_result.is_undefined();
}

bool window::run_modal_loop() {
  nested_loop_guard depth;
  if (depth.refused()) {
    debug_print_w(0, 2, tool::wchars(too_many_loops_text));
    return false;
  }
  tool::handle<window> hold(this);
  pal::window_handle h = hwnd();
  if (!h || !pal::is_window(h)) return false;
  gool::geom::rect_t<int> r = window_rect();
  if (r.width() <= 0 || r.height() <= 0) {
    tool::debug_print(0, 2, "dialog window of zero size\n");
    return false;
  }
  pal::show_window(h, pal::SW_SHOWNORMAL);
  if (window* owner = window::from_handle(pal::owner_window(h))) {
    tool::handle<window> keep(owner);
    owner->update_now();
  }
  if (hwnd() == h) update_now();
  if (pal::is_window(h)) pal::set_active_window(h);

  std::vector<pal::window_handle> disabled = windows_to_disable(*this, h);
  for (pal::window_handle other : disabled) pal::enable_window(other, false);
  pal::message m;
  while (pal::is_window(h) && pal::is_window_visible(h)) {
    if (!pal::get_message(m)) {
      if (pal::window_handle owner = pal::owner_window(h)) pal::enable_window(owner, true);
      pal::post_quit(int(uint32_t(m.wparam)));
      break;
    }
    pal::dispatch_message(m);
  }
  // Handles are never reused: a window destroyed meanwhile is not a window now.
  for (pal::window_handle other : disabled)
    if (pal::is_window(other)) pal::enable_window(other, true);
  return true;
}

}  // namespace mswin
