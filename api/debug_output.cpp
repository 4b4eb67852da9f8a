// setup_debug_output: a window's debug sink calling the host's function, or the process-wide
// debug channel. The host's function takes a 32-bit length, so the engine's callbacks pass
// through a sink of its own.
#include <mutex>

#include "api/ui_call.h"
#include "api/window_functions.h"
#include "html/view/view.h"
#include "html/view/view_diagnostics.h"
#include "tool/debug_output.h"

namespace api {

// ---- Debug output

namespace {

// The host's output function behind a view's sink; the length is the table's 32-bit one.
class host_debug_sink : public html::view_debug_output {
 public:
  host_debug_sink(VelkinDebugOutput fn, void* param) : fn(fn), param(param) {}
  int output(int subsystem, int severity, tool::wchars text) override {
    fn(param, uint32_t(subsystem), uint32_t(severity), text.start, uint32_t(text.length));
    return 1;
  }
  VelkinDebugOutput fn;
  void* param;
};

struct process_sink {
  std::mutex lock;
  VelkinDebugOutput fn = nullptr;
  void* param = nullptr;
};
process_sink& process_output() {
  static process_sink* s = new process_sink();
  return *s;
}

void process_trampoline(void*, unsigned subsystem, unsigned severity, const char16_t* text, size_t length) {
  process_sink& s = process_output();
  VelkinDebugOutput fn;
  void* param;
  {
    std::lock_guard<std::mutex> g(s.lock);
    fn = s.fn;
    param = s.param;
  }
  if (fn) fn(param, subsystem, severity, text, uint32_t(length));
}

}  // namespace

void setup_debug_output(HWINDOW hwnd, void* param, VelkinDebugOutput output) {
  guarded<bool>(false, [&] {
    if (!hwnd) {
      process_sink& s = process_output();
      {
        std::lock_guard<std::mutex> g(s.lock);
        s.fn = output;
        s.param = param;
      }
      tool::set_debug_output({output ? &process_trampoline : nullptr, nullptr});
      return true;
    }
    return on_ui(hwnd, [&](html::view* v) {
      v->diagnostics.set_debug_output(output ? new host_debug_sink(output, param) : nullptr);
      return true;
    });
  });
}


}  // namespace api
