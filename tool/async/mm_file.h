// tool::mm_file: a file mapped read-only into memory, with its full size and its final path.
#pragma once

#include <cstdint>

#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

class mm_file {
 public:
  mm_file() = default;
  mm_file(const mm_file&) = delete;
  mm_file& operator=(const mm_file&) = delete;
  virtual ~mm_file();

  // Maps a path or a "file://" / "home://" URL, closing an earlier mapping first. Answers the
  // bytes' address, or null when the file cannot be opened or mapped (an empty file included).
  const byte* open(wchars path);
  // Unmaps and closes the file.
  void close();

  const byte* data() const { return view; }
  uint64_t size() const { return file_size; }
  bytes content() const { return bytes(view, size_t(file_size)); }
  // The file's real path (links and ".." resolved).
  const wstring& path() const { return final_path; }
  bool is_read_only() const { return read_only; }

 private:
  bool read_only = true;
  int fd = -1;
  const byte* view = nullptr;
  uint64_t file_size = 0;
  wstring final_path;
};

}  // namespace tool
