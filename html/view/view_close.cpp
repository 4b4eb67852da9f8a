// Closing a view: its owned views first, then the pump, the closed mark, the window-level
// handlers, the sweep of owned views, the forced unload and the release of the view's state.
#include <mutex>

#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/layout/view_selection.h"
#include "html/paint/box_shadow_cache.h"
#include "html/view/ctl.h"
#include "html/view/view.h"
#include "html/view/view_callback.h"

namespace html {

void view::close() {
  if (close_started) return;  // each view closes once, however many owners reach it
  close_started = true;
  tool::handle<html::view> hold(this);

  // The owned views are copied (counted) under the registry lock and closed outside it: each
  // close unregisters its view and closes the views that one owns, which changes the registry.
  for (tool::handle<html::view>& owned : owned_views())
    if (main_window || !owned->unowned) owned->close_window();

  abort_requests();

  {
    std::lock_guard<std::recursive_mutex> lock(view_lock);
    closed = true;  // from here post_closure refuses
  }
  stop_scripts = 1;

  for (tool::handle<html::ctl> h = window_handlers; h; h = h->next) h->detached(this, root_element.ptr());

  ++updates.depth;  // nothing flushes while the state goes
  sweep_child_views();
  unload_document(true);

  updates.clear();
  deferred_changes.clear();
  process_pending_updates();  // closed: what is still queued is dropped unrun
  pending_restyle_root = nullptr;
  tool::array<tool::handle<html::posted_event>> events;
  tool::array<tool::handle<view_closure>> closures;
  {
    std::lock_guard<std::recursive_mutex> lock(view_lock);
    events.swap(posted_events);
    closures.swap(posted_closures);
  }
  // Callers waiting for a dropped closure learn now that it will never run.
  for (tool::handle<view_closure>& c : closures) c->drop();
  closures.clear();
  events.clear();
  kill_all_timers();  // stops each platform timer as its record goes
  default_style_ = nullptr;
  hover_element = nullptr;
  focus_element = nullptr;
  capture_element = nullptr;
  input_root = nullptr;
  first_visible = nullptr;
  float_root = nullptr;
  element_in_measurement = nullptr;
  element_in_layout = nullptr;
  current_selection = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(popup_lock);
    child_popups.clear();  // their roots and anchors go with the document
  }
  close_all_popups_request = nullptr;
  drop_airborne();
  gesture_target = nullptr;
  variables.clear();
  shadow_cache_.reset();
  animating_elements.clear();
  --updates.depth;
  // The host's callback hears last that the view is gone, and nothing after it.
  set_host_callback(nullptr);
}

void view::close_window() {
  tool::handle<html::view> hold(this);
  close();
  unregister_window();
}

void view::sweep_child_views() {
  for (tool::handle<html::view>& owned : owned_views())
    if (owned->wants_sweep_close()) owned->close_window();
}

}  // namespace html
