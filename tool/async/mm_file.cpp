// Read-only file mappings over open, fstat and mmap; the size is the whole 64-bit file size.
#include "tool/async/mm_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "tool/url.h"
#include "tool/utf8.h"

namespace tool {

mm_file::~mm_file() { close(); }

const byte* mm_file::open(wchars path) {
  close();
  wstring local = url::url_to_path(path);
  string local_utf8 = to_utf8(local.view());
  int file = ::open(local_utf8.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return nullptr;
  struct stat st;
  // A folder or a device has no bytes to map; an empty file cannot be mapped.
  if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      uint64_t(st.st_size) > uint64_t(SIZE_MAX)) {
    ::close(file);
    return nullptr;
  }
  void* mapped = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, file, 0);
  if (mapped == MAP_FAILED) {
    ::close(file);
    return nullptr;
  }
  fd = file;
  view = static_cast<const byte*>(mapped);
  file_size = uint64_t(st.st_size);
  char resolved[PATH_MAX];
  final_path = ::realpath(local_utf8.c_str(), resolved) ? from_utf8(chars(resolved)) : local;
  return view;
}

void mm_file::close() {
  if (view) ::munmap(const_cast<byte*>(view), size_t(file_size));
  if (fd >= 0) ::close(fd);
  view = nullptr;
  fd = -1;
  file_size = 0;
  final_path.clear();
}

}  // namespace tool
