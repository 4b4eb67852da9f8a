// A posted call of a script function: the view's queue keeps the event's extra reference, this
// holder of the function's word, which the view's forwarding pass keeps current under the view
// lock.
#pragma once

#include "html/view/event_classes.h"
#include "tool/resource.h"
#include "vks/runtime/value.h"

namespace vks {

class script_post : public tool::resource {
 public:
  explicit script_post(value fn) : fn(fn) {}
  value fn;
};

// The function holder of a posted event, or null.
inline script_post* script_post_of(html::posted_event* evt) {
  return evt ? dynamic_cast<script_post*>(evt->coalesce_key.ptr()) : nullptr;
}

}  // namespace vks
