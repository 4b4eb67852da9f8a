// tool::cabinet: a zip archive read entirely from memory into a table of named items.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/array.h"
#include "tool/handle.h"
#include "tool/hash_table.h"
#include "tool/resource.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

class cabinet : public resource {
 public:
  class item : public resource {
   public:
    int folder = 0;     // 1 for a folder entry
    string full_name;   // the prefix and the entry's name, separators unchanged
    array<byte> bytes;  // empty for folders
  };

  hash_table<string, handle<item>> items{32};  // by full name
  string url;                                  // set by the view that mounts the cabinet

  // Adds every entry of the zip archive, named prefix + entry name, in the archive's order. The
  // first of two entries with the same full name is kept. A damaged entry is added with the bytes
  // that could be read and loading stops there. Answers the number of items held afterwards.
  size_t load_zip(array<byte> archive_bytes, chars prefix);

  // Adds (or replaces) the item of that full name.
  bool add_item(const string& full_name, const array<byte>& bytes, int folder);

  // The archive being loaded as minizip sees it through its I/O functions: the bytes held by a
  // loading item and a position that never leaves [0, size].
  struct memory_stream {
    handle<item> loading;
    int64_t position = 0;
    int error = 0;
    cabinet* target = nullptr;

    int64_t size() const { return loading ? int64_t(loading->bytes.size()) : 0; }
    // Copies up to n bytes from the position on and advances it; 0 at the end.
    size_t read(void* buf, size_t n);
    // Appends to the archive bytes; answers n (0 when memory runs out).
    size_t write(const void* buf, size_t n);
    // Origin 0 sets, 1 adds to the position, 2 to the size; the offset is taken modulo 2^64,
    // so a move back arrives as its two's complement. -1 (position unchanged) for another
    // origin or a new position outside [0, size], else 0.
    int seek(uint64_t offset, int origin);
    // Drops the hold on the archive bytes.
    void close() { loading = nullptr; }
  };
};

}  // namespace tool
