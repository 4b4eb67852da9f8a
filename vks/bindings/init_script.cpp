// The process-wide init script text, guarded: any thread may set it, views read it.
#include "vks/bindings/init_script.h"

#include <mutex>

namespace vks {

namespace {
std::mutex text_lock;
tool::string& text() {
  static tool::string* t = new tool::string();
  return *t;
}
}  // namespace

void set_init_script(tool::chars t) {
  std::lock_guard<std::mutex> hold(text_lock);
  text() = tool::string(t);
}

tool::string init_script() {
  std::lock_guard<std::mutex> hold(text_lock);
  return text();
}

}  // namespace vks
