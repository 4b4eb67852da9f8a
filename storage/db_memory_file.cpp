// dbMemoryFile: reads past the end give zeros and -1, writes grow the vector.
#include "storage/db_memory_file.h"

#include <cerrno>
#include <cstring>

int dbMemoryFile::write(uint64_t offset, const void* bytes, size_t length) {
  if (offset + length > limit) return ENOSPC;
  if (offset + length > data.size()) data.resize(size_t(offset + length));
  if (length) std::memcpy(data.data() + offset, bytes, length);
  return 0;
}

int dbMemoryFile::read(uint64_t offset, void* bytes, size_t length) {
  size_t have = offset < data.size() ? data.size() - size_t(offset) : 0;
  size_t n = have < length ? have : length;
  if (n) std::memcpy(bytes, data.data() + offset, n);
  if (n < length) std::memset(static_cast<char*>(bytes) + n, 0, length - n);
  return n < length ? -1 : 0;
}

int dbMemoryFile::setSize(uint64_t size) {
  if (size > limit) return ENOSPC;
  data.resize(size_t(size));
  return 0;
}
