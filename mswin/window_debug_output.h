// mswin::window_debug_output: a window's debug sink, the host's callback with its parameter; each
// message of the window's view reaches it as (parameter, subsystem, severity, UTF-16 text, length
// in characters).
#pragma once

#include "html/view/view_diagnostics.h"
#include "tool/debug_output.h"

namespace html {
class view;
}

namespace mswin {

class window_debug_output : public html::view_debug_output {
 public:
  window_debug_output(tool::debug_output_callback callback, void* param)
      : callback(callback), param(param) {}
  // Calls the callback; 1, or 0 without one.
  int output(int subsystem, int severity, tool::wchars text) override;

  tool::debug_output_callback callback;
  void* param;
};

// Gives the view a sink for the callback, replacing (and releasing) the one it had; a null
// callback removes it. Without a view the callback becomes the process-wide debug channel.
void install_debug_output(html::view* view, tool::debug_output_callback callback, void* param);

}  // namespace mswin
