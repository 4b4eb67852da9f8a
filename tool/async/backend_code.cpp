// The backend code as a start-up global.
#include "tool/async/backend_code.h"

#include "tool/async/os_version.h"
#include "tool/startup.h"

namespace mswin {

namespace {

int initial_backend_code() {
  int os = tool::os_version_code();
  return os > tool::os_windows_7 ? 3 : os == tool::os_windows_7 ? 2 : 1;
}

std::atomic<int> code TOOL_STARTUP(backend_code){initial_backend_code()};

}  // namespace

std::atomic<int>& backend_code() { return code; }

}  // namespace mswin
