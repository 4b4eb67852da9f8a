// Child program of the start-up tests: prints when its globals are built and destroyed, what the
// paper-size table holds before main, and when the HTTP library is set up and released
// (the two library calls are wrapped at link time). With the argument "http" it sends two
// requests to a closed local port, one after the other.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "tests/tool/async/test_pump.h"
#include "tool/async/internet.h"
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
    int done = 0;
    {
      test::test_pump pump;
      for (int i = 0; i < 2; ++i) {
        tool::handle<html::request> r = new html::request("http://127.0.0.1:1/", html::DATA_RAW);
        bool delivered = false;
        r->add_callback([&](html::request*) { return delivered = true; });
        html::open_internet_client(&pump, r);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!delivered && std::chrono::steady_clock::now() < deadline) {
          pump.d->pump();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (delivered && !r->succeeded) ++done;
      }
    }
    tool::async::dispatch::end_thread();
    std::printf("requests failed as expected: %d\n", done);
  }
  std::fflush(stdout);
  return 0;
}
