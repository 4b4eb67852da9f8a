// dbMultiFile and dbRaidFile: one logical database file over several segment files, laid end to
// end or striped in fixed blocks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/db_file.h"

class dbMultiFile : public dbFile {
 public:
  // A segment: a file, its size in bytes and its base offset inside that file.
  class dbFileSegment : public dbFile {
   public:
    uint64_t size = 0;
    uint64_t base = 0;
  };

  // A segment to open: its path, size in bytes (ignored for the last, and for stripes) and base.
  struct segment_entry {
    std::string path;
    uint64_t size = 0;
    uint64_t base = 0;
  };

  dbMultiFile() = default;
  ~dbMultiFile() override;

  // Opens every segment, last first; on a failure closes those already open. 0 or the error code.
  int open_segments(const std::vector<segment_entry>& entries, unsigned flags);

  int open(const char* path, unsigned flags) override;
  int write(uint64_t offset, const void* data, size_t length) override;
  int read(uint64_t offset, void* data, size_t length) override;
  int flush() override;
  int close() override;
  int setSize(uint64_t size) override;

  size_t segment_count() const { return segments.size(); }

 protected:
  // Maps a logical offset to (segment, offset in the segment file, bytes left in that run).
  virtual void locate(uint64_t offset, size_t* seg, uint64_t* at, uint64_t* run) const;

  std::vector<std::unique_ptr<dbFileSegment>> segments;
};

class dbRaidFile : public dbMultiFile {
 public:
  explicit dbRaidFile(uint64_t block_size) : block(block_size) {}
  uint64_t block_size() const { return block; }

 protected:
  void locate(uint64_t offset, size_t* seg, uint64_t* at, uint64_t* run) const override;

 private:
  uint64_t block;
};
