// gool::icon::file_icon_list: the file icons of one size kind (0 large, 1 small, 2 extra large,
// 3 system small, 4 jumbo), made once per name from the shell's icons; bitmap_from_image_list
// turns one icon of a list into a bitmap.
#pragma once

#include <cstdint>
#include <memory>

#include "gool/bitmap_list.h"

namespace pal {
class shell_icon_list;
}

namespace gool::icon {

// The icon at the index as a premultiplied bitmap of the list's size; null when there is none.
tool::handle<bitmap> bitmap_from_image_list(geom::point_t<int> size, pal::shell_icon_list& list,
                                            int index);

class file_icon_list : public bitmap_list {
 public:
  explicit file_icon_list(uint32_t kind);
  ~file_icon_list() override;

 protected:
  // The icon of the file name ('/' kept), its URL the name in UTF-8; null when the shell has none.
  tool::handle<bitmap> make(tool::wchars name, bool real_file) override;

 private:
  std::unique_ptr<pal::shell_icon_list> list;
};

}  // namespace gool::icon
