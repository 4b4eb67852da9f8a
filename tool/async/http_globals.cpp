// The HTTP start-up group: the user-agent text, then the HTTP root.
#include "tool/async/http_globals.h"

#include <atomic>
#include <mutex>

#include "pal/http_library.h"
#include "tool/async/os_version.h"
#include "tool/startup.h"

namespace html {

namespace {

constexpr char engine_version[] = "4.4.7.0";
constexpr char publisher_host[] = "velkin.dev";

struct user_agent_text {
  std::mutex guard;
  tool::string text;  // empty until composed
};

class http_root {
 public:
  http_root() = default;
  http_root(const http_root&) = delete;
  http_root& operator=(const http_root&) = delete;
  ~http_root() {
    if (opened.exchange(false, std::memory_order_acq_rel)) pal::http_library_close();
  }

  bool open() {
    if (opened.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> g(guard);
    if (!opened.load(std::memory_order_relaxed) && pal::http_library_open())
      opened.store(true, std::memory_order_release);
    return opened.load(std::memory_order_relaxed);
  }

 private:
  std::mutex guard;
  std::atomic<bool> opened{false};
};

user_agent_text agent TOOL_STARTUP(http);
http_root root TOOL_STARTUP(http);

}  // namespace

tool::string user_agent() {
  std::lock_guard<std::mutex> g(agent.guard);
  if (agent.text.is_empty())
    agent.text = tool::string::format("velkin %s; %s; %s)", engine_version, tool::os_name(), publisher_host);
  return agent.text;
}

bool open_http_root() { return root.open(); }

}  // namespace html
