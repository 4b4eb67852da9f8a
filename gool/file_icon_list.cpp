// File icons from the shell's icon lists.
#include "gool/file_icon_list.h"

#include <cstring>
#include <iterator>
#include <string>

#include "pal/shell_icons.h"
#include "tool/utf8.h"

namespace gool::icon {

tool::handle<bitmap> bitmap_from_image_list(geom::point_t<int> size, pal::shell_icon_list& list,
                                            int index) {
  pal::decoded_picture picture;
  if (!list.picture(index, picture)) return nullptr;
  if (picture.width != size.x || picture.height != size.y) return nullptr;
  tool::handle<bitmap> b(new bitmap(size, true, false));
  if (!b->pixel_array().try_size(ptrdiff_t(picture.pixels.size()))) return nullptr;
  std::memcpy(b->pixel_array().head(), picture.pixels.data(), picture.pixels.size() * sizeof(argb));
  return b;
}

file_icon_list::file_icon_list(uint32_t kind) : list(new pal::shell_icon_list(int(kind))) {}

file_icon_list::~file_icon_list() = default;

namespace {
std::unique_ptr<file_icon_list> shared_lists[5];
}  // namespace

file_icon_list* file_icon_list::shared(uint32_t kind, bool destroy) {
  if (kind >= std::size(shared_lists)) return nullptr;
  std::unique_ptr<file_icon_list>& slot = shared_lists[kind];
  if (destroy) {
    if (slot) {
      slot.reset();
      shared_destroyed.fetch_add(1);
    }
    return nullptr;
  }
  if (!slot) slot.reset(new file_icon_list(kind));
  return slot.get();
}

void file_icon_list::destroy_shared() {
  shared_0(true);
  shared_1(true);
  shared_2(true);
  shared_3(true);
  shared_4(true);
}

tool::handle<bitmap> file_icon_list::make(tool::wchars name, bool real_file) {
  if (!list->valid()) return nullptr;
  tool::string utf8 = tool::to_utf8(name);
  int index = list->icon_index(std::string(utf8.c_str(), utf8.size()), real_file);
  if (index < 0) return nullptr;
  int side = list->icon_size();
  tool::handle<bitmap> b = bitmap_from_image_list({side, side}, *list, index);
  if (b) b->url = utf8;
  return b;
}

}  // namespace gool::icon
