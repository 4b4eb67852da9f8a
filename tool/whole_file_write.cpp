// Writing a file whole or not at all through a temporary file beside it.
#include "tool/whole_file_write.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tool {

namespace {

// The mode a replaced file keeps; a new file gets the usual permissions under the umask.
mode_t mode_for(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool write_all(int fd, tool::bytes data) {
  for (size_t done = 0; done < data.length;) {
    ssize_t n = ::write(fd, data.start + done, data.length - done);
    if (n > 0)
      done += size_t(n);
    else if (n < 0 && errno == EINTR)
      continue;
    else
      return false;
  }
  return true;
}

}  // namespace

bool write_whole_file(const std::string& path, tool::bytes data) {
  if (path.empty()) return false;
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = write_all(fd, data);
  // mkstemp makes the file owner-only; the saved file gets the mode the old one had.
  ok = ok && ::fchmod(fd, mode_for(path)) == 0;
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

}  // namespace tool
