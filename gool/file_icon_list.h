// gool::icon::file_icon_list: the file icons of one size kind (0 large, 1 small, 2 extra large,
// 3 system small, 4 jumbo), made once per name from the shell's icons; bitmap_from_image_list
// turns one icon of a list into a bitmap. One list of each kind is shared by the process, from its
// first use until the application's shutdown destroys it.
#pragma once

#include <atomic>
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

  // The shared list of the kind (0 to 4; null for another), made when missing. With `destroy`, the
  // list and its cache go, the slot empties and the answer is null. UI thread only.
  static file_icon_list* shared(uint32_t kind, bool destroy = false);
  static file_icon_list* shared_0(bool destroy = false) { return shared(0, destroy); }
  static file_icon_list* shared_1(bool destroy = false) { return shared(1, destroy); }
  static file_icon_list* shared_2(bool destroy = false) { return shared(2, destroy); }
  static file_icon_list* shared_3(bool destroy = false) { return shared(3, destroy); }
  static file_icon_list* shared_4(bool destroy = false) { return shared(4, destroy); }
  // Destroys the five shared lists (the application's shutdown).
  static void destroy_shared();
  // How many shared lists were destroyed so far (a test hook).
  static inline std::atomic<int> shared_destroyed{0};

 protected:
  // The icon of the file name ('/' kept), its URL the name in UTF-8; null when the shell has none.
  tool::handle<bitmap> make(tool::wchars name, bool real_file) override;

 private:
  std::unique_ptr<pal::shell_icon_list> list;
};

}  // namespace gool::icon
