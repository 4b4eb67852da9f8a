// pal::file: positioned file I/O over POSIX, standing in for the Win32 file API that the storage
// engine calls (open with sharing rules and access hints, positioned reads and writes, flush,
// end-of-file setting).
#pragma once

#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace pal {

// Open flags, in the bit order the storage engine passes them.
enum : unsigned {
  file_read_only = 1,      // shared lock, open existing only; else exclusive lock, open always
  file_truncate = 2,       // the file starts empty
  file_sequential = 4,     // sequential scan hint; else random access
  file_no_buffering = 8,   // bypass the page cache (O_DIRECT), when unbuffered_allowed() says so
};

// Files go through the page cache by default, also those opened with file_no_buffering: reads of
// pages the process has evicted then come from memory, and durability rests on flush(). Setting
// this environment variable to "0" makes files opened with file_no_buffering unbuffered (O_DIRECT)
// where the file system allows it.
inline constexpr const char* buffered_io_variable = "LX_BUFFERED_IO";

// Transfers on an unbuffered file need buffers, offsets and lengths aligned to this.
inline constexpr size_t direct_io_alignment = 4096;

// The system calls behind positioned transfers. Every transfer loops until all bytes moved or a
// call fails with an error other than EINTR, so a replacement may move fewer bytes than asked, or
// fail with EINTR, at any call (tests use that to cut transfers short).
struct file_calls {
  ssize_t (*pread)(int fd, void* buffer, size_t len, off_t offset) = ::pread;
  ssize_t (*pwrite)(int fd, const void* buffer, size_t len, off_t offset) = ::pwrite;
  ssize_t (*pwritev)(int fd, const iovec* io, int count, off_t offset) = ::pwritev;
};

class file {
 public:
  file() = default;
  ~file();
  file(const file&) = delete;
  file& operator=(const file&) = delete;

  // Opens a UTF-8 path; 0 or the errno value. A second writable open of a file that is open
  // (read-only or writable, in any process) fails with EWOULDBLOCK, as does a read-only open of a
  // file open for writing.
  int open(const char* path, unsigned flags);
  // Reads up to len bytes at offset; *got is what was read (less only at end of file). 0 or errno.
  int read_at(uint64_t offset, void* buffer, size_t len, size_t* got);
  // Writes all len bytes at offset. 0 or errno.
  int write_at(uint64_t offset, const void* buffer, size_t len);
  // Writes count buffers of `each` bytes one after the other from offset: all of them, or an
  // errno value. 0 or errno.
  int write_gather(uint64_t offset, const void* const* buffers, size_t count, size_t each);
  // Makes the file's data durable (fdatasync). 0 or errno.
  int flush();
  // Sets the end of file. 0 or errno. A view shrinks first to the whole pages below size.
  int set_size(uint64_t size);
  // A read-only view of the file's first bytes, shared with the page cache, so that it shows what
  // later writes put there. It grows on request towards `wanted` (whole pages, never past the end
  // of the file as it is now, at most view_limit bytes) and stays at one address until close, so
  // a pointer into it stays valid. Null for an unbuffered file or when the system refuses;
  // *length is the part mapped.
  const uint8_t* view(uint64_t wanted, uint64_t* length);
  static constexpr uint64_t view_limit = uint64_t(1) << 32;
  // Closes once; 0 or errno.
  int close();

  bool is_open() const { return fd >= 0; }
  // True while transfers bypass the page cache.
  bool unbuffered() const { return direct; }

  // True when file_no_buffering is honoured (the environment variable above is "0").
  static bool unbuffered_allowed();

  // Replaces the system calls of later transfers.
  void set_calls(const file_calls& c) { calls = c; }

 private:
  bool aligned(uint64_t offset, const void* buffer, size_t len) const;
  bool drop_direct();

  int fd = -1;
  file_calls calls;
  bool direct = false;
  uint8_t* view_base = nullptr;  // view_limit bytes of address space, the first view_length mapped
  uint64_t view_length = 0;
};

}  // namespace pal
