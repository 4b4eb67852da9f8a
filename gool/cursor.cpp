// Stock cursors, cursors from cursor-file bytes and from bitmaps.
#include "gool/cursor.h"

#include <mutex>

#include "gool/bitmap.h"
#include "gool/cur_reader.h"
#include "gool/engine_archive.h"

namespace gool {

namespace {

void set_picture(cursor& c, bitmap& picture, geom::point_t<int> hot) {
  if (!picture.pixels() || !picture.is_valid()) return;
  c.value = picture.create_hicon(hot);
}

cursor* make_stock(int index) {
  auto* c = new cursor();
  c->add_ref();  // kept for the process
  c->stock_index = index;
  if (const char* name = pal::system_cursor_name(index)) {
    c->value.theme_name = name;
  } else if (index == 14 || index == 15) {
    geom::point_t<int> hot;
    tool::bytes data = html::engine_archive_item(index == 14 ? u"drag-copy.cur" : u"drag-move.cur");
    if (tool::handle<bitmap> b = read_cur(data, hot)) set_picture(*c, *b, hot);
  }
  return c;
}

}  // namespace

cursor* cursor::stock(int index) {
  if (index < 0 || index > 16) return nullptr;
  static std::mutex guard;
  static cursor* made[17] = {};
  std::lock_guard<std::mutex> lock(guard);
  if (!made[index]) made[index] = make_stock(index);
  return made[index];
}

cursor* cursor::inherit() {
  static cursor* const made = [] {
    auto* c = new cursor();
    c->add_ref();  // kept for the process
    return c;
  }();
  return made;
}

tool::handle<cursor> cursor::from_bytes(tool::bytes data, tool::chars url) {
  geom::point_t<int> hot;
  if (tool::handle<bitmap> b = read_cur(data, hot)) return from_bitmap(*b, hot, url);
  // Not a cursor file: any picture the image readers decode to a bitmap, hot spot at its corner.
  tool::handle<image> picture = image::create_from_bytes(data, url);
  if (!picture || !picture->is_bitmap()) return nullptr;
  return from_bitmap(static_cast<bitmap&>(*picture), {0, 0}, url);
}

tool::handle<cursor> cursor::from_bitmap(bitmap& picture, geom::point_t<int> hot_spot,
                                         tool::chars url) {
  tool::handle<cursor> c(new cursor());
  c->url = tool::string(url);
  set_picture(*c, picture, hot_spot);
  return c;
}

}  // namespace gool
