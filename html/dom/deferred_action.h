// html::deferred_action: an update of an element that waits for the view's pending-updates step.
// An element keeps its actions in a counted chain (first queued runs first); the view takes each
// off the chain, runs it and announces it to the element by the action's name.
#pragma once

#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/string.h"

namespace html {

class element;
class view;

class deferred_action : public tool::resource {
 public:
  ~deferred_action() override = default;
  tool::chars type_name() const override { return tool::chars("html::deferred_action"); }
  // The name the behaviour event announcing the action carries.
  virtual tool::chars name() const = 0;
  virtual void run(html::view* v, html::element* e) = 0;
  // The action queued after this one on the same element.
  tool::handle<deferred_action> next;
};

}  // namespace html
