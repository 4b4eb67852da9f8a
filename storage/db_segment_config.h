// Segment configuration files: a database path "@file" names a text file listing the segment
// files of the database, one "name [size in pages]" per line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/db_file.h"

struct db_segment_layout {
  struct segment {
    std::string name;
    uint64_t size = 0;  // bytes; 0 for a segment without a size
    uint64_t base = 0;  // byte offset inside its file
  };
  std::vector<segment> segments;
  bool striped = false;
  uint64_t block_size = 0x100000;
};

// Parses a configuration text; null on success, else the error message.
const char* db_parse_segments(std::string_view text, db_segment_layout* layout);

// Reads the configuration and opens the segments with the given flags. On success *out holds a
// dbMultiFile or dbRaidFile and the result is null; otherwise the result is the error message.
const char* db_open_segments(const char* config_path, unsigned flags, std::unique_ptr<dbFile>* out);
