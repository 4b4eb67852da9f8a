// dbMemoryFile: a database file held in memory, for tools and tests that need no disk.
#pragma once

#include <vector>

#include "storage/db_file.h"

class dbMemoryFile : public dbFile {
 public:
  dbMemoryFile() = default;
  explicit dbMemoryFile(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}

  int open(const char*, unsigned) override { return 0; }
  int write(uint64_t offset, const void* bytes, size_t length) override;
  int read(uint64_t offset, void* bytes, size_t length) override;
  int flush() override { return 0; }
  int close() override { return 0; }
  int setSize(uint64_t size) override;

  std::vector<uint8_t> data;
  // Writes that would grow the file beyond this fail with ENOSPC.
  uint64_t limit = uint64_t(1) << 33;
};
