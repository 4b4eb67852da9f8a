// The visual-styles theme: part sizes, alpha flags and bitmaps from the theme-part driver, the
// ring of 4 rendered bitmaps per part, nine-part drawing and the scroll-bar pieces. Every driver
// call and every ring runs under the theme-handle lock; a native look found lost under it is
// re-evaluated (platform lock) only after leaving it, so the two locks are always taken platform
// first.
#include "gool/theme_xp.h"

#include <algorithm>
#include <cstring>

#include "gool/expandable_bitmap.h"
#include "gool/expansion.h"
#include "gool/graphics.h"
#include "gool/theme_classes.h"
#include "gool/theme_part_table.h"
#include "pal/theme_parts.h"

namespace gool {

namespace {

bool is_progress(const theme_part_row& r, int first, int last) {
  return r.class_index == class_progress && r.part_id >= first && r.part_id <= last;
}

// The driver's answer about the part's transparency; false without a handle.
bool driver_alpha(const theme_part_row& r) {
  tool::critical_section::lock guard(theme_lock());
  pal::theme_class* h = theme_class_handle(r.class_index);
  return h && pal::theme_parts().partially_transparent(h, r.part_id, r.state_id);
}

rect truncated(geom::rect_t<float> r) { return rect(int(r.left), int(r.top), int(r.right), int(r.bottom)); }

}  // namespace

// ---- Natural size and alpha

geom::point_t<int> theme_image_XP::size() const {
  const theme_part_row& r = theme_part(part);
  geom::point_t<int> s{};
  if (is_progress(r, 1, 2)) {
    s = {14, 14};
  } else {
    tool::critical_section::lock guard(theme_lock());
    pal::theme_class* h = theme_class_handle(r.class_index);
    int w = 0, hgt = 0;
    if (h && pal::theme_parts().part_size(h, r.part_id, r.state_id, w, hgt)) s = {std::max(w, 0), std::max(hgt, 0)};
  }
  switch (r.direction) {
    case expand_horizontal: s.x = std::max(s.x, 64); break;
    case expand_vertical: s.y = std::max(s.y, 64); break;
    case expand_both: s = {std::max(s.x, 64), std::max(s.y, 64)}; break;
    case expand_stretch: s = {std::min(s.x, 64), std::min(s.y, 64)}; break;
    default: return s;
  }
  if (is_progress(r, 3, 3)) return {8, 16};
  if (is_progress(r, 4, 4)) return {16, 8};
  return {std::max(s.x, 16), std::max(s.y, 16)};
}

bool theme_image_XP::has_alpha() const {
  const theme_part_row& r = theme_part(part);
  if (r.class_index == class_trackbar || r.class_index == class_rebar || r.class_index == class_toolbar) return true;
  return driver_alpha(r);
}

// ---- Rendering and the ring

tool::handle<bitmap> theme_image_XP::render(geom::point_t<int> size) {
  const theme_part_row& r = theme_part(part);
  if (r.class_index == class_toolbar && r.part_id == 1 && r.state_id == 1) return nullptr;  // a flat button
  pal::theme_class* h = theme_class_handle(r.class_index);
  if (!h) return nullptr;
  ++render_count;
  bool alpha = pal::theme_parts().partially_transparent(h, r.part_id, r.state_id);
  expansion_params params;
  tool::handle<bitmap> b;
  if (theme_part_expansion(part, params) && !is_progress(r, 3, 4))
    b = new expandable_bitmap(size, alpha, true, params);
  else
    b = new bitmap(size, alpha, true);
  argb* px = b->pixels();
  if (!px) return nullptr;
  std::memset(px, 0, b->pixel_count() * sizeof(argb));
  if (!pal::theme_parts().draw(h, r.part_id, r.state_id, size.x, size.y, px)) return nullptr;
  if (!alpha)
    for (size_t i = 0; i < b->pixel_count(); ++i) px[i] |= 0xFF000000u;
  b->bump_generation();
  return b;
}

void theme_image_XP::empty_ring() {
  for (auto& slot : ring) slot = nullptr;
  next = count = 0;
}

tool::handle<bitmap> theme_image_XP::cached(geom::point_t<int> size, bool& lost) {
  if (!theme_classes_open()) {
    lost = true;
    return nullptr;
  }
  expansion_params params;
  if (theme_part_expansion(part, params)) size = this->size();
  if (size.x <= 0 || size.y <= 0) return nullptr;
  for (int i = 0; i < count; ++i) {
    tool::handle<bitmap>& slot = ring[(next - 1 - i + ring_size) % ring_size];
    if (!slot) {  // a failed rendering in the ring: start again next time
      empty_ring();
      return nullptr;
    }
    if (slot->size() == size) return slot;
  }
  tool::handle<bitmap> b = render(size);
  ring[next] = b;
  next = (next + 1) % ring_size;
  count = std::min(count + 1, ring_size);
  return b;
}

tool::handle<bitmap> theme_image_XP::to_bitmap(const void*, geom::point_t<int> size) {
  bool lost = false;
  tool::handle<bitmap> b;
  {
    tool::critical_section::lock guard(theme_lock());
    b = cached(size, lost);
  }
  if (lost) theme::instance(theme_reevaluate);
  return b;
}

std::vector<geom::point_t<int>> theme_image_XP::cached_sizes() const {
  tool::critical_section::lock guard(theme_lock());
  std::vector<geom::point_t<int>> out;
  for (int i = 0; i < count; ++i) {
    const tool::handle<bitmap>& slot = ring[(next - 1 - i + ring_size) % ring_size];
    out.push_back(slot ? slot->size() : geom::point_t<int>{});
  }
  return out;
}

void theme_image_XP::drop_caches() {
  image::drop_caches();
  tool::critical_section::lock guard(theme_lock());
  empty_ring();
}

// ---- Drawing

void theme_image_XP::draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int> source, uint8_t opacity) {
  rect d = truncated(destination);
  if (d.empty()) return;
  tool::handle<bitmap> b = to_bitmap(nullptr, d.size());
  if (!b) return;
  rect whole({0, 0}, b->size());
  expansion_params params;
  if (theme_part_expansion(part, params)) {
    g.draw_image_expanded(b, d, params, whole);
    return;
  }
  // The source is in the part's natural size; the bitmap was rendered at the destination's.
  geom::point_t<int> natural = size();
  rect from = whole;
  if (!source.empty() && natural.x > 0 && natural.y > 0 && source != rect({0, 0}, natural)) {
    auto along = [](int v, int to, int of) { return int(int64_t(v) * to / of); };
    from = rect(along(source.left, b->width, natural.x), along(source.top, b->height, natural.y),
                along(source.right + 1, b->width, natural.x) - 1, along(source.bottom + 1, b->height, natural.y) - 1);
  }
  g.render_image(b, destination, from, opacity);
}

void theme_image_XP::draw_pixels(graphics& g, geom::rect_t<int> destination, geom::rect_t<int> source,
                                 uint8_t opacity) {
  draw(g, geom::rect_t<float>(float(destination.left), float(destination.top), float(destination.right),
                              float(destination.bottom)),
       source, opacity);
}

// ---- The theme

theme_XP::theme_XP() {
  open_theme_classes();
  tool::critical_section::lock guard(theme_lock());
  look = pal::theme_parts().look_name();
}

bool theme_XP::draws_current_look() const {
  tool::critical_section::lock guard(theme_lock());
  return pal::theme_parts().look_name() == look;
}

theme_XP::~theme_XP() = default;

tool::handle<image> theme_XP::part_image(int number) {
  if (number < 1 || number > theme_part_count) return nullptr;
  tool::critical_section::lock guard(theme_lock());
  tool::handle<theme_image_XP>& slot = parts[number - 1];
  if (!slot) slot = new theme_image_XP(number);
  return slot.ptr();
}

void theme_XP::make_bar_images(bool vertical) {
  static const char* const suffixes[bar_images] = {
      "base",           "minus-normal",         "minus-hover",           "minus-pressed",
      "minus-disabled", "plus-normal",          "plus-hover",            "plus-pressed",
      "plus-disabled",  "page-minus-normal",    "page-minus-hover",      "page-minus-pressed",
      "page-minus-disabled", "page-plus-normal", "page-plus-hover",      "page-plus-pressed",
      "page-plus-disabled",  "thumb-normal",    "thumb-hover",           "thumb-pressed",
      "thumb-disabled", "thumb-gripper-normal", "thumb-gripper-hover",   "thumb-gripper-pressed"};
  for (int i = 0; i < bar_images; ++i) {
    tool::string name(vertical ? "v-scrollbar-" : "h-scrollbar-");
    name += tool::chars(suffixes[i]);
    bars[vertical][i] = part_image(theme_part_number(name.view()));
  }
  bars_made[vertical] = true;
}

void theme_XP::draw_bar_part(bool vertical, graphics& g, int kind, int state, rect r) {
  if (r.empty()) return;
  {
    tool::critical_section::lock guard(theme_lock());
    if (!bars_made[vertical]) make_bar_images(vertical);
  }
  int s = std::clamp(state - 1, 0, 3);
  image* img = nullptr;
  switch (kind) {
    case piece_base: img = bars[vertical][0]; break;
    case piece_plus: img = bars[vertical][5 + s]; break;
    case piece_minus: img = bars[vertical][1 + s]; break;
    case piece_thumb: img = bars[vertical][17 + s]; break;
    case piece_page_minus: img = bars[vertical][9 + s]; break;
    case piece_page_plus: img = bars[vertical][13 + s]; break;
    case piece_corner:
      if (vertical) g.fill_rect(theme_system_color(15), r);
      return;
    default: return;
  }
  g.draw_image_in_int(img, r, 255);
  if (kind != piece_thumb) return;
  image* gripper = bars[vertical][21 + std::min(s, 2)];
  geom::point_t<int> gs = gripper ? gripper->size() : geom::point_t<int>{};
  if (gs.x <= 0 || gs.y <= 0) return;
  if (vertical ? 2 * gs.y >= r.height() : 2 * gs.x >= r.width()) return;
  // Centred on the rectangle's middle (its right and bottom taken as the edges past the last pixel).
  int left = (r.left + r.right + 1) / 2 - gs.x / 2;
  int top = (r.top + r.bottom + 1) / 2 - gs.y / 2;
  g.draw_image_in_int(gripper, rect({left, top}, gs), 255);
}

}  // namespace gool
