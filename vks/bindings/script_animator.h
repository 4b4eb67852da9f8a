// html::script_animator: a script step function run as an animation of an element. The view's
// animation timer calls it with the progress of its duration (0 without one) at the delay each
// call answers; at the end it is called once more with 1.0 and then the completion function.
#pragma once

#include <cstdint>

#include "html/paint/animation.h"
#include "tool/handle.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/value.h"

namespace vks {
class xvm;
}  // namespace vks

namespace html {

class script_animator : public html::animation {
 public:
  // The end time is in ms of the view's clock; 0 means no duration.
  script_animator(vks::xvm* vm, vks::value step_fn, vks::value completion_fn, int32_t end);
  ~script_animator() override;

  tool::chars type_name() const override { return tool::chars("script_animator"); }
  const void* type_tag() const override;
  const char* name() const override { return "script"; }
  // Only an animation with a duration ends when its window is hidden.
  bool stop_when_hidden(html::view*, html::element*) override { return end_time != 0; }
  int32_t start(html::view* v, html::element* e, const html::style*, const html::style*) override;
  int32_t step(html::view* v, html::element* e, int32_t now) override;
  void stop(html::view* v, html::element* e) override;

  // The progress passed to the step function at the time: a Float, #NaN or #Inf.
  vks::value progress_at(int32_t now) const;

 private:
  // Calls the function with `this` the element's object in its document's namespace; false
  // when it raised (the machine's report has the error).
  bool call(html::view* v, html::element* e, vks::value fn, const vks::value* args, int n, vks::value* result);
  void unpin();

  // The machine goes after the pins.
  tool::handle<vks::xvm> machine;
  vks::pinned_value step_function;
  vks::pinned_value completion_function;
  int32_t end_time = 0;
  bool stopped = false;
};

}  // namespace html
