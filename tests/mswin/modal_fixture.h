// The script-window fixture for the modal windows scripts open over the parent frame, with the
// dialog pages of its test folder and the parent as the window scripts run in.
#pragma once

#include <fstream>
#include <string>

#include "tests/mswin/script_windows_fixture.h"

namespace mswin_test {

class view_modal : public script_windows {
 protected:
  view_modal() : script_windows("view-modal") {}
  void SetUp() override {
    script_windows::SetUp();
    if (HasFatalFailure()) return;
    // A dialog page that reports its parameters and closes itself with 42. Its document runs while
    // the window is made, before the loop: it looks at its parent from timer ticks, which come from
    // the loop, and gives up after half a second.
    std::ofstream(dir / "answer.html")
        << "<html><body><p id=x>page</p><script type=\"text/vkscript\">"
           "stdout.println(\"params\", view.parameters.a, view.parameters === view.parent.parameters);"
           "var ticks = 0; view.root.timer(10, function() { if (view.parent.windowEnabled && ++ticks < 50) return true;"
           " stdout.println(\"parent enabled\", view.parent.windowEnabled); view.close(42); return false; });"
           "</script></body></html>";
  }
  using script_windows::run;
  std::string run(const std::string& text) { return script_windows::run(w, text); }

  mswin::window* w = nullptr;
};

}  // namespace mswin_test
