// A window's debug sink and its installation.
#include "mswin/window_debug_output.h"

#include "html/view/view.h"

namespace mswin {

int window_debug_output::output(int subsystem, int severity, tool::wchars text) {
  if (!callback) return 0;
  callback(param, unsigned(subsystem), unsigned(severity), text.start, text.length);
  return 1;
}

void install_debug_output(html::view* view, tool::debug_output_callback callback, void* param) {
  if (!view) {
    tool::set_debug_output({callback, param});
    return;
  }
  view->diagnostics.set_debug_output(callback ? new window_debug_output(callback, param) : nullptr);
}

}  // namespace mswin
