// pal::file over POSIX: flock for the sharing rules, posix_fadvise for the access hints, O_DIRECT
// for unbuffered transfers (when allowed) with a buffered fallback, pread/pwrite/pwritev loops that move every
// byte or fail, fdatasync, and a read-only mapped view.
#include "pal/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pal {

namespace {

// Makes a new directory entry durable: one fsync of the folder that holds the path.
void sync_folder(const char* path) {
  const char* slash = std::strrchr(path, '/');
  std::string folder = !slash ? std::string(".") : slash == path ? std::string("/") : std::string(path, slash);
  int d = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return;
  ::fsync(d);
  ::close(d);
}

int open_retrying(const char* path, int oflags, bool* direct) {
  for (;;) {
    int fd = ::open(path, oflags, 0644);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    // File systems without direct I/O (tmpfs) refuse O_DIRECT at open: fall back to buffered.
    if (errno == EINVAL && (oflags & O_DIRECT)) {
      oflags &= ~O_DIRECT;
      *direct = false;
      continue;
    }
    return -1;
  }
}

}  // namespace

bool file::unbuffered_allowed() {
  const char* v = std::getenv(buffered_io_variable);
  return v && std::strcmp(v, "0") == 0;
}

file::~file() { close(); }

int file::open(const char* path, unsigned flags) {
  if (fd >= 0) return EBUSY;
  if (!path || !*path) return ENOENT;
  if (std::strlen(path) >= PATH_MAX) return ENAMETOOLONG;
  bool read_only = flags & file_read_only;
  direct = (flags & file_no_buffering) && unbuffered_allowed();
  int oflags = O_CLOEXEC | (read_only ? O_RDONLY : O_RDWR) | (direct ? O_DIRECT : 0);
  bool created = false;
  int f = open_retrying(path, oflags, &direct);
  if (f < 0 && errno == ENOENT && !read_only) {
    f = open_retrying(path, oflags | O_CREAT, &direct);
    created = f >= 0;
  }
  if (f < 0) return errno;
  int lock = (read_only ? LOCK_SH : LOCK_EX) | LOCK_NB;
  while (::flock(f, lock) != 0) {
    if (errno == EINTR) continue;
    int e = errno;
    ::close(f);
    return e;
  }
  if ((flags & file_truncate) && !read_only && ::ftruncate(f, 0) != 0) {
    int e = errno;
    ::close(f);
    return e;
  }
  ::posix_fadvise(f, 0, 0, (flags & file_sequential) ? POSIX_FADV_SEQUENTIAL : POSIX_FADV_RANDOM);
  if (created) sync_folder(path);
  fd = f;
  return 0;
}

bool file::aligned(uint64_t offset, const void* buffer, size_t len) const {
  return offset % direct_io_alignment == 0 && len % direct_io_alignment == 0 &&
         reinterpret_cast<uintptr_t>(buffer) % direct_io_alignment == 0;
}

// Clears O_DIRECT on the open file; later transfers go through the page cache.
bool file::drop_direct() {
  int fl = ::fcntl(fd, F_GETFL);
  if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_DIRECT) != 0) return false;
  direct = false;
  return true;
}

int file::read_at(uint64_t offset, void* buffer, size_t len, size_t* got) {
  *got = 0;
  if (fd < 0) return EBADF;
  if (offset > uint64_t(INT64_MAX) - len) return EINVAL;
  if (direct && !aligned(offset, buffer, len) && !drop_direct()) return EINVAL;
  char* p = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < len) {
    ssize_t n = calls.pread(fd, p + done, len - done, off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EINVAL && direct && drop_direct()) continue;
      *got = done;
      return errno;
    }
    if (n == 0) break;  // end of file
    done += size_t(n);
  }
  *got = done;
  return 0;
}

int file::write_at(uint64_t offset, const void* buffer, size_t len) {
  if (fd < 0) return EBADF;
  if (offset > uint64_t(INT64_MAX) - len) return EINVAL;
  if (direct && !aligned(offset, buffer, len) && !drop_direct()) return EINVAL;
  const char* p = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < len) {
    ssize_t n = calls.pwrite(fd, p + done, len - done, off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EINVAL && direct && drop_direct()) continue;
      return errno;
    }
    if (n == 0) return EIO;  // no progress and no error: the device takes nothing
    done += size_t(n);
  }
  return 0;
}

int file::write_gather(uint64_t offset, const void* const* buffers, size_t count, size_t each) {
  if (fd < 0) return EBADF;
  if (count && each > (uint64_t(INT64_MAX) - offset) / count) return EINVAL;
  if (direct && offset % direct_io_alignment == 0 && each % direct_io_alignment == 0) {
    for (size_t i = 0; i < count; ++i)
      if (reinterpret_cast<uintptr_t>(buffers[i]) % direct_io_alignment) {
        if (!drop_direct()) return EINVAL;
        break;
      }
  } else if (direct && count && !drop_direct()) {
    return EINVAL;
  }
  constexpr size_t batch = 64;
  iovec io[batch];
  size_t skip = 0;  // bytes of buffers[0] that are already written
  while (count) {
    size_t n = count < batch ? count : batch;
    for (size_t i = 0; i < n; ++i) io[i] = iovec{const_cast<void*>(buffers[i]), each};
    io[0].iov_base = static_cast<char*>(io[0].iov_base) + skip;
    io[0].iov_len -= skip;
    ssize_t w = calls.pwritev(fd, io, int(n), off_t(offset + skip));
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EINVAL && direct && drop_direct()) continue;
      return errno;
    }
    if (w == 0) return EIO;
    // A short transfer goes on from the first byte not written, in the same buffer or a later one.
    size_t moved = skip + size_t(w);
    size_t whole = moved / each;
    skip = moved % each;
    if (direct) skip = 0;  // unbuffered transfers stay aligned: the cut buffer goes again whole
    offset += uint64_t(whole) * each;
    buffers += whole;
    count -= whole;
  }
  return 0;
}

int file::flush() {
  if (fd < 0) return EBADF;
  while (::fdatasync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

const uint8_t* file::view(uint64_t wanted, uint64_t* length) {
  *length = view_length;
  if (fd < 0 || direct) return nullptr;
  if (!view_base) {
    // Address space only: the file is mapped into its front as it grows.
    void* p = ::mmap(nullptr, view_limit, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    view_base = static_cast<uint8_t*>(p);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) return view_base;
  uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
  uint64_t end = std::min<uint64_t>({wanted, uint64_t(st.st_size), view_limit}) / page * page;
  if (end > view_length) {
    void* p = ::mmap(view_base + view_length, end - view_length, PROT_READ, MAP_SHARED | MAP_FIXED, fd,
                     off_t(view_length));
    if (p != MAP_FAILED) view_length = end;
  }
  *length = view_length;
  return view_base;
}

int file::set_size(uint64_t size) {
  if (fd < 0) return EBADF;
  uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
  if (view_base && size < view_length) {
    // Pages past the new end would fault: they go back to bare address space.
    uint64_t keep = size / page * page;
    ::mmap(view_base + keep, view_length - keep, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED,
           -1, 0);
    view_length = keep;
  }
  while (::ftruncate(fd, off_t(size)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int file::close() {
  if (fd < 0) return 0;
  int f = fd;
  fd = -1;
  direct = false;
  if (view_base) ::munmap(view_base, view_limit);
  view_base = nullptr;
  view_length = 0;
  // The lock goes with the descriptor.
  return ::close(f) == 0 ? 0 : errno;
}

}  // namespace pal
