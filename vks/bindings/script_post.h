// A posted call of a script function: the view's queue holds the function's word, which the
// view's forwarding pass keeps current under the view lock.
#pragma once

#include "html/view/event_classes.h"
#include "vks/runtime/value.h"

namespace vks {

class script_post : public html::posted_event {
 public:
  explicit script_post(value fn) : html::posted_event(nullptr, nullptr, 0, 0), fn(fn) {}
  ~script_post() override = default;
  value fn;
};

}  // namespace vks
