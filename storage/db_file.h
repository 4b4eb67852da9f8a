// dbFile: positioned reads and writes over one file, the bottom layer of the storage engine. The
// segmented layers and the test doubles derive from it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pal/file.h"

class dbFile {
 public:
  // Open flags (the storage engine passes 8 for a writable database and 9 for a read-only one).
  enum : unsigned { read_only = 1, truncate = 2, sequential = 4, no_buffering = 8 };

  dbFile() = default;
  virtual ~dbFile();
  dbFile(const dbFile&) = delete;
  dbFile& operator=(const dbFile&) = delete;

  // Paths of more UTF-16 units (with the terminating NUL) fail to open with ENAMETOOLONG.
  static constexpr size_t max_path_units = 260;

  // 0 or the system error code.
  virtual int open(const char* utf8_path, unsigned flags);
  // 0, an error code, or -1 for a short write.
  virtual int write(uint64_t offset, const void* data, size_t length);
  // Writes count pages of 4096 bytes, held in separate buffers, one after the other from offset.
  virtual int write_pages(uint64_t offset, const uint8_t* const* pages, size_t count);
  // 0, an error code, or -1 when the end of the file came first; the part not read is zeroed.
  virtual int read(uint64_t offset, void* data, size_t length);
  // The file's first bytes mapped read-only (see pal::file::view), at most wanted of them; null
  // for a layer of its own (segments, memory) and for an unbuffered file.
  virtual const uint8_t* view(uint64_t wanted, uint64_t* length);
  virtual int flush();
  virtual int close();
  virtual int setSize(uint64_t size);

 protected:
  pal::file file;
};
