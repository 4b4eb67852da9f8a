// Firing behaviour events from the host's record and posting host notifications. A broadcast
// walks a counted copy of the registered views taken under the registry's lock, newest first,
// so that handlers which open or close windows meanwhile neither shift the walk nor free a view
// under it; a view closed by then is passed over.
#include "api/event_firing.h"

#include "api/call_hold.h"
#include "api/ui_call.h"
#include "api/window_callback.h"
#include "html/dom/element.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/string.h"

namespace api {

namespace {

html::element* element_of(HELEMENT h) { return reinterpret_cast<html::element*>(h); }

// The wide NUL-terminated name of the record, empty for none.
tool::wstring name_of(const VWCHAR* name) {
  if (!name) return tool::wstring();
  size_t n = 0;
  while (name[n]) ++n;
  return tool::wstring(tool::wchars(name, n));
}

void fill(html::event_behavior& e, const EVENT_PARAMS* evt) {
  e.set_data(*reinterpret_cast<const tool::value*>(&evt->data));
  if (evt->name) e.custom_name = name_of(evt->name);
}

int32_t fire_at_target(const EVENT_PARAMS* evt, uint32_t post, uint32_t* handled) {
  held<html::element> target(element_of(evt->he_target));
  held<html::element> source(element_of(evt->he_source));
  tool::handle<html::view> v(target->view());
  if (!v) return 3;
  if (post) {
    html::event_behavior e(source, target, evt->cmd, evt->reason);
    fill(e, evt);
    // Posts from the host are not merged: each one is delivered.
    v->queue_event(e, false);
    if (handled) *handled = 0;
    return 0;
  }
  bool done = false;
  run_on_ui(v, [&] {
    html::event_behavior e(source, target, evt->cmd, evt->reason);
    fill(e, evt);
    done = v->send_event(e);
    return true;
  });
  if (handled) *handled = done ? 1 : 0;
  return 0;
}

int32_t broadcast(const EVENT_PARAMS* evt, uint32_t post, uint32_t* handled) {
  // The source stands as the target of a broadcast, which has no source of its own.
  held<html::element> target(element_of(evt->he_source));
  tool::array<tool::handle<html::view>> views = html::view::snapshot_all();
  bool any = false;
  for (size_t i = views.size(); i-- > 0;) {
    html::view* v = views[i];
    if (v->closed) continue;
    if (post) {
      html::event_behavior e(nullptr, target, evt->cmd, evt->reason);
      fill(e, evt);
      v->post_event(new html::posted_event(e), true);
      continue;
    }
    run_on_ui(v, [&] {
      html::event_behavior e(nullptr, target, evt->cmd, evt->reason);
      fill(e, evt);
      if (v->send_event(e)) any = true;
      return true;
    });
  }
  if (handled) *handled = post ? 0 : (any ? 1 : 0);
  return 0;
}

}  // namespace

int32_t fire_event(const EVENT_PARAMS* evt, uint32_t post, uint32_t* handled) {
  if (!evt) return 4;
  return guarded<int32_t>(
      4, [&] { return evt->he_target ? fire_at_target(evt, post, handled) : broadcast(evt, post, handled); });
}

uintptr_t post_callback(HWINDOW hwnd, uintptr_t wparam, uintptr_t lparam) {
  guarded<int>(0, [&] {
    tool::handle<html::view> v = find_view(hwnd);
    if (!v) return 0;
    tool::handle<window_callback> relay = relay_of(v);
    if (!relay) return 0;
    html::view* view = v.ptr();
    // Delivered only while this relay is still the view's and has not said goodbye (code 5):
    // a host that replaced its callback or saw the window close hears nothing more.
    v->post(
        [view, relay, wparam, lparam] {
          if (relay->is_detached() || relay_of(view) != relay) return true;
          relay->on_posted(view, uint64_t(wparam), uint64_t(lparam));
          return true;
        },
        false);
    return 0;
  });
  return 0;
}

}  // namespace api
