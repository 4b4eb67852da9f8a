// html::view_callback: the host program's side of a view. The host may serve the view's requests
// itself and hears of each request the view completed.
#pragma once

#include <cstdint>

#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/string.h"

namespace html {

class ctl;
class element;
class request;
class view;

class view_callback : public tool::resource {
 public:
  // The view asks for a resource. True when the host supplied the data or handled the request.
  // A host that completes the request later itself, or discards it, marks the request deferred
  // (its `discarded` tri-state set to 1) and answers false; false alone lets the engine load it.
  virtual bool on_load_data(html::view* /*v*/, html::request* /*rq*/) { return false; }
  // A request completed: true when the host took it, so nothing else is told.
  virtual bool on_data_loaded(html::view* /*v*/, html::request* /*rq*/) { return false; }
  // A notification of the view: 7 a graphics failure (the parameter is its code).
  virtual void on_notification(html::view* /*v*/, uint32_t /*code*/, int64_t /*param*/) {}
  // Show (true) or hide the touch keyboard; true when the host did.
  virtual bool toggle_touch_keyboard(html::view* /*v*/, bool /*show*/) { return false; }
  // A behaviour of a name the engine does not know; null when the host has none.
  virtual tool::handle<html::ctl> attach_behavior(html::view* v, html::element* e, tool::chars name);
  // A notification the host posted to itself, delivered on the UI thread.
  virtual void on_posted(html::view* /*v*/, uint64_t /*wparam*/, uint64_t /*lparam*/) {}
  // The callback leaves its view: another one replaced it, or the view closed. Nothing of the
  // view reaches it afterwards.
  virtual void on_detached(html::view* /*v*/) {}
};

}  // namespace html
