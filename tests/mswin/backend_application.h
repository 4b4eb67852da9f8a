// Tests: the process's application made anew for one backend code (1 GDI+, 3 Direct2D), and at
// the end shut down with the previous code put back.
#pragma once

#include <cstdint>
#include <string>

#include "mswin/application.h"
#include "mswin/switches.h"

namespace mswin_test {

class backend_application {
 public:
  // Shuts down the application there is, then makes one for the code (null when none can be made).
  mswin::application* start(int32_t code) {
    saved = mswin::backend_code();
    if (mswin::application* a = mswin::application::instance()) a->shutdown();
    mswin::set_backend_code(code);
    app = mswin::application::instance();
    return app;
  }
  void stop() {
    if (app) app->shutdown();
    app = nullptr;
    mswin::set_backend_code(saved);
  }
  mswin::application* app = nullptr;

 private:
  int32_t saved = 3;
};

// The test-name suffix of a backend code.
inline std::string backend_name(int32_t code) { return code == 1 ? "gdi" : "d2d"; }

}  // namespace mswin_test
