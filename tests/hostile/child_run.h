// Running a program of the product in a child process under a memory limit and a time bound,
// collecting what it prints; the run may be ended early once a text shows in its output.
#pragma once

#include <string>
#include <vector>

namespace hostile {

// The address-space limit of every child: 2 GiB. Under AddressSanitizer, whose shadow needs
// terabytes of address space, the sanitizer's resident-size limit takes its place.
constexpr unsigned long long child_memory_limit = 2ull << 30;

struct child_run {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string folder;             // the working folder (empty: the test's own)
  std::vector<std::string> env;   // extra NAME=VALUE entries
  double bound_seconds = 10;      // ended (and counted as timed out) past this
  std::string stop_at;            // when not empty: ended as soon as either stream shows it
};

struct child_outcome {
  bool exited = false;     // ended by itself; `code` holds its exit code
  int code = -1;
  int signal = 0;          // the signal that ended it by itself, else 0
  bool timed_out = false;  // ended at the bound
  bool stopped = false;    // ended because `stop_at` showed
  double seconds = 0;      // until it ended, or until `stop_at` showed
  double cpu_seconds = 0;  // processor time the child used, user and system
  std::string out, err;
};

child_outcome run_child(const child_run& run);

}  // namespace hostile
