// dbFile over the platform file service.
#include "storage/db_file.h"

#include <cerrno>
#include <cstring>

dbFile::~dbFile() { file.close(); }

int dbFile::open(const char* utf8_path, unsigned flags) {
  // A path takes at most 259 UTF-16 units (and its terminating NUL): a four-byte UTF-8 sequence is
  // two units, every other sequence one.
  size_t units = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8_path ? utf8_path : ""); *p; ++p)
    units += (*p & 0xC0) == 0x80 ? 0 : *p >= 0xF0 ? 2 : 1;
  if (units >= max_path_units) return ENAMETOOLONG;
  return file.open(utf8_path, flags);
}

int dbFile::write(uint64_t offset, const void* data, size_t length) {
  return file.write_at(offset, data, length);
}

int dbFile::write_pages(uint64_t offset, const uint8_t* const* pages, size_t count) {
  if (!file.is_open()) {  // a layer of its own (segments, memory): page by page
    for (size_t i = 0; i < count; ++i)
      if (int rc = write(offset + i * 4096, pages[i], 4096)) return rc;
    return 0;
  }
  return file.write_gather(offset, reinterpret_cast<const void* const*>(pages), count, 4096);
}

int dbFile::read(uint64_t offset, void* data, size_t length) {
  size_t got = 0;
  int rc = file.read_at(offset, data, length, &got);
  if (got < length) std::memset(static_cast<char*>(data) + got, 0, length - got);
  if (rc) return rc;
  return got < length ? -1 : 0;
}

const uint8_t* dbFile::view(uint64_t wanted, uint64_t* length) {
  *length = 0;
  return file.is_open() ? file.view(wanted, length) : nullptr;
}

int dbFile::flush() { return file.flush(); }

int dbFile::close() { return file.close(); }

int dbFile::setSize(uint64_t size) { return file.set_size(size); }
