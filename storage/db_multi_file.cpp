// Segment mapping of dbMultiFile (segments end to end, the last takes the rest) and dbRaidFile
// (blocks dealt out to the segments in turn).
#include "storage/db_multi_file.h"

#include <cerrno>
#include <cstring>

dbMultiFile::~dbMultiFile() { close(); }

int dbMultiFile::open(const char*, unsigned) { return EINVAL; }

int dbMultiFile::open_segments(const std::vector<segment_entry>& entries, unsigned flags) {
  close();
  if (entries.empty()) return EINVAL;
  segments.resize(entries.size());
  for (size_t i = entries.size(); i-- > 0;) {
    auto seg = std::make_unique<dbFileSegment>();
    seg->size = entries[i].size;
    seg->base = entries[i].base;
    unsigned f = flags;
    // Unbuffered transfers need 4096-aligned file offsets.
    if (seg->base % pal::direct_io_alignment) f &= ~unsigned(no_buffering);
    if (int rc = seg->open(entries[i].path.c_str(), f)) {
      segments.clear();
      return rc;
    }
    segments[i] = std::move(seg);
  }
  return 0;
}

void dbMultiFile::locate(uint64_t offset, size_t* seg, uint64_t* at, uint64_t* run) const {
  size_t last = segments.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    if (offset < segments[i]->size) {
      *seg = i;
      *at = segments[i]->base + offset;
      *run = segments[i]->size - offset;
      return;
    }
    offset -= segments[i]->size;
  }
  *seg = last;
  *at = segments[last]->base + offset;
  *run = UINT64_MAX;
}

void dbRaidFile::locate(uint64_t offset, size_t* seg, uint64_t* at, uint64_t* run) const {
  uint64_t n = segments.size();
  uint64_t b = offset / block;
  *seg = size_t(b % n);
  *at = segments[*seg]->base + offset % block + block * (offset / (n * block));
  *run = block - offset % block;
}

int dbMultiFile::write(uint64_t offset, const void* data, size_t length) {
  if (segments.empty()) return EBADF;
  const char* p = static_cast<const char*>(data);
  while (length) {
    size_t seg;
    uint64_t at, run;
    locate(offset, &seg, &at, &run);
    size_t n = run < length ? size_t(run) : length;
    if (int rc = segments[seg]->write(at, p, n)) return rc;
    p += n;
    offset += n;
    length -= n;
  }
  return 0;
}

int dbMultiFile::read(uint64_t offset, void* data, size_t length) {
  if (segments.empty()) {
    std::memset(data, 0, length);
    return EBADF;
  }
  char* p = static_cast<char*>(data);
  int result = 0;
  while (length) {
    size_t seg;
    uint64_t at, run;
    locate(offset, &seg, &at, &run);
    size_t n = run < length ? size_t(run) : length;
    int rc = segments[seg]->read(at, p, n);
    if (rc > 0) {
      std::memset(p, 0, length);
      return rc;
    }
    if (rc < 0) result = -1;
    p += n;
    offset += n;
    length -= n;
  }
  return result;
}

int dbMultiFile::flush() {
  for (size_t i = segments.size(); i-- > 0;)
    if (int rc = segments[i]->flush()) return rc;
  return 0;
}

int dbMultiFile::close() {
  int result = 0;
  for (size_t i = segments.size(); i-- > 0;)
    if (segments[i]) {
      int rc = segments[i]->close();
      if (rc && !result) result = rc;
    }
  segments.clear();
  return result;
}

int dbMultiFile::setSize(uint64_t) { return 0; }
