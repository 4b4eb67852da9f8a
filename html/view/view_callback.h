// html::view_callback: the host program's side of a view. The host may serve the view's requests
// itself and hears of each request the view completed.
#pragma once

#include <cstdint>

#include "tool/resource.h"

namespace html {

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
};

}  // namespace html
