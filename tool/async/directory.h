// tool::read_directory: the entries of a folder, read synchronously through libuv on the thread's
// loop, with their types and, when asked, their status.
#pragma once

#include <uv.h>

#include <cstdint>
#include <functional>

#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

enum class dir_entry_type : int {
  other = 0,
  file = 1,
  directory = 2,
  link = 3,
  fifo = 4,
  socket = 5,
  char_device = 6,
  block_device = 7,
};

struct dir_entry {
  wstring name;
  dir_entry_type type = dir_entry_type::other;
  uv_stat_t stat{};  // filled only when asked for (links followed)
};

// Reads a folder (a path or a "file://" URL, with or without its trailing '/'). With `with_stat`
// an entry whose status cannot be read is skipped. Answers the number of entries passed to the
// callback, or the negative libuv error of the folder read.
int64_t read_directory(wchars path, const std::function<void(const dir_entry&)>& callback, bool with_stat);

}  // namespace tool
