// Writing a packaged runner under a temporary name beside the output, renamed over it when whole.
#include "lunex/assemble_exe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "lunex/exe_resources_update.h"
#include "pal/exe_resources.h"
#include "tool/async/mm_file.h"
#include "tool/utf8.h"

namespace lunex {

namespace {

// Writes everything or answers false (a full disk, a file-size limit).
bool write_all(int fd, const void* data, size_t length) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (length) {
    ssize_t n = ::write(fd, p, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    length -= size_t(n);
  }
  return true;
}

std::string narrow(const std::u16string& s) {
  tool::string u = tool::to_utf8(tool::wchars(s.data(), s.size()));
  return std::string(u.c_str(), size_t(u.length()));
}

// While it lives, a write past the process's file-size limit fails with EFBIG instead of ending
// the process, so the packager answers a short write and removes its temporary file.
class file_size_signal_ignored {
 public:
  file_size_signal_ignored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    saved_ = sigaction(SIGXFSZ, &ignore, &before_) == 0;
  }
  ~file_size_signal_ignored() {
    if (saved_) sigaction(SIGXFSZ, &before_, nullptr);
  }

 private:
  struct sigaction before_ {};
  bool saved_ = false;
};

// What counts as options: a script object on its way to native code, a map, a DOM-node value.
bool options_given(const tool::value& v) { return v.is_object() || v.is_map() || v.type() == tool::value::t_dom_node; }

}  // namespace

int assemble_exe(const std::u16string& executable, const std::u16string& archive, const std::u16string& output,
                 const tool::value& options) {
  tool::mm_file arc, exe;
  if (!arc.open(tool::wchars(archive.data(), archive.size()))) return input_unreadable;
  if (!exe.open(tool::wchars(executable.data(), executable.size()))) return input_unreadable;
  if (arc.size() > UINT32_MAX) return input_unreadable;  // its length word cannot hold it

  const std::string out_path = narrow(output);
  const size_t slash = out_path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : out_path.substr(0, slash ? slash : 1);
  const std::string base = slash == std::string::npos ? out_path : out_path.substr(slash + 1);
  if (base.empty()) return output_unwritable;
  std::string temp = folder + "/." + base + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return output_unwritable;
  file_size_signal_ignored over_limit_fails;

  bool whole = write_all(fd, exe.data(), size_t(exe.size()));
  bool resources = false;
  if (whole && options_given(options)) {
    std::vector<uint8_t> part;
    if (update_exe_resources(exe.content(), options, part)) {
      whole = write_all(fd, part.data(), part.size());
      resources = whole;
    }
  }
  if (whole) {
    std::vector<uint8_t> trailer;
    pal::append_trailer(trailer, uint32_t(arc.size()), pal::application_archive_tag);
    whole = write_all(fd, arc.data(), size_t(arc.size())) && write_all(fd, trailer.data(), trailer.size());
  }
  if (::close(fd) != 0) whole = false;
  if (!whole) {
    ::unlink(temp.c_str());
    return write_short;
  }
  // An executable: owner, group and others may run it.
  if (::chmod(temp.c_str(), 0755) != 0 || ::rename(temp.c_str(), out_path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return output_unwritable;
  }
  return resources ? assembled_with_resources : assembled;
}

}  // namespace lunex
