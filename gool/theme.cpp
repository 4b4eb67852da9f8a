// The theme holder (gool::theme::instance), the base metrics, the "theme:" images by name and
// their forwarding to the current theme. Locks: the holder decides under the platform lock and
// may reopen the class handles (theme-handle lock) inside it; the image array is touched under
// the pixel lock alone.
#include "gool/theme.h"

#include "gool/pixel_lock.h"
#include "gool/system_color.h"
#include "gool/theme_95.h"
#include "gool/theme_classes.h"
#include "gool/theme_part_table.h"
#include "gool/theme_xp.h"
#include "pal/display.h"

namespace gool {

namespace {

// The current theme; released at exit with the other globals.
tool::handle<theme>& current() {
  static tool::handle<theme> t;
  return t;
}

tool::handle<theme> install(tool::handle<theme> next) {
  current() = next;
  return next;
}

// Reopens the class handles; visual styles when they all open, else the classic look.
tool::handle<theme> choose() {
  if (refresh_theme_classes(true)) return install(new theme_XP());
  return install(new theme_95());
}

}  // namespace

theme::~theme() = default;

tool::handle<theme> theme::instance(int kind) {
  tool::critical_section::lock guard(platform_lock());
  tool::handle<theme>& t = current();
  switch (kind) {
    case theme_get: return t ? t : choose();
    case theme_reevaluate:
      if (!t) return choose();
      // A theme made for another native look (the user chose another desktop theme) is replaced
      // too, so that its stale part bitmaps go and the windows hear of the change.
      if (refresh_theme_classes(true))
        return t->uses_visual_styles() && t->draws_current_look() ? t : install(new theme_XP());
      return t->is_classic() ? t : install(new theme_95());
    case theme_release: t = nullptr; return nullptr;
    case theme_peek: return t;
    default: return nullptr;
  }
}

int theme::scrollbar_width() { return theme_system_metric(2); }
int theme::scrollbar_height() { return theme_system_metric(3); }
int theme::small_icon_width() { return 2 * theme_system_metric(45) + theme_system_metric(49); }
int theme::small_icon_height() { return 2 * theme_system_metric(46) + theme_system_metric(50); }

tool::handle<theme_image> theme::image_by_name(theme* t, tool::chars name) {
  if (!t) return nullptr;
  int number = theme_part_number(name);
  tool::handle<theme_image> img;
  {
    tool::critical_section::lock guard(pixel_lock());
    if (t->images.size() <= size_t(number)) t->images.size(ptrdiff_t(number) + 1);
    img = t->images[size_t(number)];
    if (!img) t->images[size_t(number)] = img = new theme_image(number);
    if (img->url.is_empty()) {
      tool::string url("theme:");
      url += name;
      img->url = url;
    }
  }
  return img;
}

tool::handle<image> theme::current_image_by_name(tool::chars name) {
  tool::handle<theme> t = instance(theme_get);
  return image_by_name(t, name).ptr();
}

// ---- Platform metrics and colours

int theme_system_metric(int index) {
  if (int themed = pal::display().theme_metric(index); themed > 0) return themed;
  switch (index) {
    case 2: case 3: return 17;    // scroll-bar thickness
    case 45: case 46: return 2;   // 3-D edge
    case 49: case 50: return 16;  // small icon
    case 71: case 72: return 15;  // menu check mark
    default: return 0;
  }
}

argb theme_system_color(int n) {
  uint32_t c = system_color(0xFF000000u + uint32_t(n));
  // An unmapped code comes back unchanged with 0xFF on top: transparent.
  return make_pixel(255 - (c >> 24), c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// ---- Forwarding "theme:" images

tool::handle<image> theme_image::target() const {
  if (part == 0) return nullptr;
  tool::handle<theme> t = theme::instance(theme_get);
  return t ? t->part_image(part) : nullptr;
}

bool theme_image::has_alpha() const {
  tool::handle<image> t = target();
  return t && t->has_alpha();
}

geom::point_t<int> theme_image::size() const {
  tool::handle<image> t = target();
  return t ? t->size() : geom::point_t<int>{};
}

tool::handle<bitmap> theme_image::to_bitmap(const void* viewer, geom::point_t<int> size) {
  tool::handle<image> t = target();
  return t ? t->to_bitmap(viewer, size) : nullptr;
}

void theme_image::draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int> source, uint8_t opacity) {
  if (tool::handle<image> t = target()) t->draw(g, destination, source, opacity);
}

void theme_image::draw_pixels(graphics& g, geom::rect_t<int> destination, geom::rect_t<int> source,
                              uint8_t opacity) {
  if (tool::handle<image> t = target()) t->draw_pixels(g, destination, source, opacity);
}

void theme_image::drop_caches() {
  image::drop_caches();
  if (tool::handle<image> t = target()) t->drop_caches();
}

}  // namespace gool
