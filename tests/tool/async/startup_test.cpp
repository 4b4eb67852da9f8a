// Start-up globals, observed from a child program: construction before main in group order,
// destruction in reverse after main, the paper sizes ready before main, and the HTTP root
// released once at exit only when a request opened it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tool/critical_section.h"
#include "tool/global_names_lock.h"

namespace {

std::string run_helper(const char* arg) {
  std::string cmd = std::string(STARTUP_HELPER) + " " + arg + " 2>/dev/null";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return "popen failed";
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  int status = pclose(f);
  if (status != 0) out += "exit status " + std::to_string(status) + "\n";
  return out;
}

const char* const before_main =
    "build first\n"
    "a4 210000 x 297000, units 10 10\n"
    "letter 8500 x 11000, units 8 8\n"
    "build second\n"
    "build ordinary\n"
    "main\n";
const char* const after_main =
    "destroy ordinary\n"
    "destroy second\n"
    "destroy first\n";

TEST(startup, globals_are_built_in_order_before_main_and_destroyed_in_reverse_after_it) {
  EXPECT_EQ(run_helper("none"), std::string(before_main) + after_main);
}

TEST(startup, http_root_is_closed_once_after_requests_opened_it) {
  // The root belongs to an earlier group than the test's globals, so it is released after them.
  EXPECT_EQ(run_helper("http"), std::string(before_main) +
                                    "http library opened\n"
                                    "requests failed as expected: 2\n" +
                                    after_main + "http library closed\n");
}

TEST(startup, global_names_lock_is_reentrant) {
  tool::critical_section::lock outer(tool::global_names_lock());
  tool::critical_section::lock inner(tool::global_names_lock());
  EXPECT_TRUE(tool::global_names_lock().try_enter());
  tool::global_names_lock().leave();
}

}  // namespace
