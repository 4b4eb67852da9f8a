// Bitmap lists: one make per name.
#include "gool/bitmap_list.h"

#include "gool/pixel_lock.h"

namespace gool {

tool::handle<bitmap> bitmap_list::get(tool::wchars name, bool real_file) {
  tool::critical_section::lock guard(pixel_lock());
  tool::wstring key(name);
  int before = int(names.size());
  int index = names.get_index(key, true);
  if (index >= before) {
    if (bitmaps.size() <= size_t(index)) bitmaps.size(index + 1);
    bitmaps[size_t(index)] = make(name, real_file);
  }
  return bitmaps.at(index);
}

}  // namespace gool
