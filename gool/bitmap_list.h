// gool::bitmap_list: bitmaps made on demand by name and kept: the first request of a name asks the
// list's make operation, later requests answer the kept bitmap (a name made into null stays null).
// The flag says the name is a real file; a list's own kind decides the bitmaps' size.
#pragma once

#include "gool/bitmap.h"
#include "gool/geom.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/hash_table.h"
#include "tool/string.h"

namespace gool {

class bitmap_list {
 public:
  virtual ~bitmap_list() = default;

  // The bitmap of the name, made on its first request (under the pixel lock); null when the make
  // operation gave none.
  tool::handle<bitmap> get(tool::wchars name, bool real_file);

 protected:
  virtual tool::handle<bitmap> make(tool::wchars name, bool real_file) = 0;

 private:
  tool::hash_table<tool::wstring, int> names;
  tool::array<tool::handle<bitmap>> bitmaps;
};

}  // namespace gool
