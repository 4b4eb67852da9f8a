// Children under a memory limit and a time bound: fork, limit, exec, and both output streams read
// through poll until the child ends, the bound passes or the awaited text shows.
#include "tests/hostile/child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "tool/address_sanitizer.h"

extern char** environ;

namespace hostile {

namespace {

using clock_type = std::chrono::steady_clock;

double since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

// The environment of the child: ours, the extra entries, and the sanitizer's memory limit.
std::vector<std::string> child_environment(const child_run& run) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
#if TOOL_ADDRESS_SANITIZER
  std::string asan = "ASAN_OPTIONS=detect_leaks=0:hard_rss_limit_mb=" + std::to_string(child_memory_limit >> 20);
  for (std::string& e : env)
    if (e.rfind("ASAN_OPTIONS=", 0) == 0) {
      asan = e + ":detect_leaks=0:hard_rss_limit_mb=" + std::to_string(child_memory_limit >> 20);
      e.clear();
    }
  env.push_back(asan);
#endif
  for (const std::string& e : run.env) env.push_back(e);
  return env;
}

[[noreturn]] void exec_child(const child_run& run, const std::vector<std::string>& env, int out, int err) {
  dup2(out, 1);
  dup2(err, 2);
  setpgid(0, 0);
  if (!run.folder.empty() && chdir(run.folder.c_str()) != 0) _exit(126);
#if !TOOL_ADDRESS_SANITIZER
  rlimit limit{child_memory_limit, child_memory_limit};
  setrlimit(RLIMIT_AS, &limit);
#endif
  std::vector<char*> args, vars;
  for (const std::string& a : run.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env)
    if (!e.empty()) vars.push_back(const_cast<char*>(e.c_str()));
  vars.push_back(nullptr);
  execve(args[0], args.data(), vars.data());
  _exit(127);
}

void end_group(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
}

}  // namespace

child_outcome run_child(const child_run& run) {
  child_outcome result;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return result;
  const std::vector<std::string> env = child_environment(run);
  const clock_type::time_point start = clock_type::now();
  const pid_t pid = fork();
  if (pid == 0) exec_child(run, env, out[1], err[1]);
  close(out[1]);
  close(err[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_streams = 2;
  while (open_streams > 0) {
    const double left = run.bound_seconds - since(start);
    if (left <= 0) {
      result.timed_out = true;
      break;
    }
    if (poll(fds, 2, int(left * 1000) + 1) < 0) break;
    for (int k = 0; k < 2; ++k) {
      if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[k]->append(buffer, size_t(n));
      } else {
        fds[k].fd = -1;
        --open_streams;
      }
    }
    if (!run.stop_at.empty() &&
        (result.out.find(run.stop_at) != std::string::npos || result.err.find(run.stop_at) != std::string::npos)) {
      result.stopped = true;
      break;
    }
  }
  result.seconds = since(start);
  if (result.timed_out || result.stopped) end_group(pid);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  result.cpu_seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (!result.timed_out && !result.stopped) {
    result.seconds = since(start);
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  close(out[0]);
  close(err[0]);
  return result;
}

}  // namespace hostile
