// The no-wait spawn over posix_spawn, the close-on-exec sweep of descriptors and the background
// reaper of children.
#include "tool/async/spawn.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tool/utf8.h"

extern char** environ;

namespace tool {

void mark_descriptors_close_on_exec() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return;
  while (dirent* e = ::readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end || fd < 3) continue;
    int flags = ::fcntl(int(fd), F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC)) ::fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
  }
  ::closedir(dir);
}

void reap_in_background(int pid) {
  if (pid <= 0) return;
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

int spawn_program(wchars program, const array<wstring>& arguments) {
  std::vector<string> texts;
  texts.push_back(to_utf8(program));
  for (const wstring& a : arguments) texts.push_back(to_utf8(a.view()));
  std::vector<char*> argv;
  for (string& s : texts) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);

  // The child starts with the default signal dispositions and an empty mask, whatever this
  // process ignores (SIGPIPE) or blocks.
  posix_spawnattr_t attributes;
  if (int r = ::posix_spawnattr_init(&attributes)) return r;
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  mark_descriptors_close_on_exec();
  pid_t pid = 0;
  int r = ::posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  if (r != 0) return r;
  reap_in_background(pid);
  return 0;
}

}  // namespace tool
