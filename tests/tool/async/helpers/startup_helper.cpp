// Child program of the start-up tests: prints when its globals are built and destroyed, what the
// paper-size table holds before main, and when the HTTP library is set up and released
// (the two library calls are wrapped at link time). With the argument "http" it opens the HTTP
// root twice, as two requests would.
#include <cstdio>
#include <cstring>

#include "tool/async/http_globals.h"
#include "tool/paper_sizes.h"
#include "tool/startup.h"

extern "C" {
int __real_curl_global_init(long flags);
void __real_curl_global_cleanup();

int __wrap_curl_global_init(long flags) {
  std::puts("http library opened");
  return __real_curl_global_init(flags);
}
void __wrap_curl_global_cleanup() {
  std::puts("http library closed");
  __real_curl_global_cleanup();
}
}

namespace {

void print_paper(const char* name) {
  const tool::paper_size* p = tool::find_paper_size(name);
  if (!p) {
    std::printf("%s missing\n", name);
    return;
  }
  std::printf("%s %d x %d, units %u %u\n", name, int(p->width.thousandths), int(p->height.thousandths),
              unsigned(p->width.unit), unsigned(p->height.unit));
}

struct traced {
  const char* name;
  explicit traced(const char* n, bool papers = false) : name(n) {
    std::printf("build %s\n", name);
    if (papers) {
      print_paper("a4");
      print_paper("letter");
    }
  }
  ~traced() { std::printf("destroy %s\n", name); }
};

traced first TOOL_STARTUP(test)("first", true);
traced second TOOL_STARTUP(test)("second");
traced ordinary("ordinary");

}  // namespace

int main(int argc, char** argv) {
  std::puts("main");
  if (argc > 1 && std::strcmp(argv[1], "http") == 0) {
    bool a = html::open_http_root();
    bool b = html::open_http_root();
    std::printf("root %s\n", a && b ? "open" : "failed");
  }
  std::fflush(stdout);
  return 0;
}
