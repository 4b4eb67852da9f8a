// Scroll-bar part styles: the element's style set for the bar's axis gives one style per part
// (".base", ".prev", ".slider", ...) under the part's hover, active and disabled states; the base
// style's width or height sets the bar's thickness, the arrows' heights (widths) their lengths and
// the slider's min-height (min-width) its floor.
#include <algorithm>
#include <cmath>

#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/css/style_bag.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/layout/scrollbar.h"
#include "html/view/view.h"

namespace html {

namespace {

// Length keywords of the view's system metrics.
constexpr int metric_scrollbar_height = 18;
constexpr int metric_scrollbar_width = 19;
constexpr int32_t headless_thickness = 10;

// The part names in the order they are resolved, with their part numbers.
struct named_part {
  const char16_t* name;
  int32_t part;
};
constexpr named_part resolve_order[] = {
    {u"base", scrollbar::part_base},           {u"prev", scrollbar::part_prev},
    {u"prev-page", scrollbar::part_prev_page}, {u"slider", scrollbar::part_slider},
    {u"next-page", scrollbar::part_next_page}, {u"next", scrollbar::part_next},
    {u"corner", scrollbar::part_corner},
};

int32_t pixels_of(html::view* v, html::element* e, const length_value& l, bool height, int32_t w, int32_t h) {
  html::pixels p(v, e, l, w, h);
  float px = height ? p.height_pixels() : p.width_pixels();
  if (!std::isfinite(px)) return 0;
  return int32_t(std::lround(std::clamp(px, 0.0f, 1e7f)));
}

// A length the part style sets (auto counts as none): its pixels, else -1.
int32_t styled_length(html::view* v, html::element* e, const html::style* s, const length_value& l, bool height,
                      int32_t w, int32_t h) {
  if (!s || !l.is_definite()) return -1;
  return pixels_of(v, e, l, height, w, h);
}

}  // namespace

scrollbar::scrollbar(bool is_vertical) : vertical(is_vertical) {}

scrollbar::~scrollbar() = default;

html::style* scrollbar::part_style(int32_t p) const {
  return p >= 0 && p < part_count ? styles[p].ptr() : nullptr;
}

void scrollbar::reset_styles() {
  for (tool::handle<html::style>& s : styles) s = nullptr;
  style_set_name = tool::string();
  cached_part = -1;
}

void scrollbar::resolve_styles(html::view* v, html::element* e) {
  if (!e) return;
  html::style* computed = e->used_style(v, nullptr, 1);
  if (!computed) return;
  const tool::string& name = vertical ? computed->vertical_scrollbar : computed->horizontal_scrollbar;
  html::document* d = e->document();
  if (name.is_empty() || !d) return;
  html::style_bag* set = d->style_set_by_name(name.view());
  if (!set) return;
  const bool enabled = is_enabled();
  if (name == style_set_name && enabled == cached_enabled && pressed == cached_pressed && active_part == cached_part)
    return;
  style_set_name = name;
  cached_enabled = enabled;
  cached_pressed = pressed;
  cached_part = active_part;
  for (const named_part& np : resolve_order) {
    tool::handle<html::style> s = set->part_style(tool::wchars(np.name), part_state_bits(np.part), e);
    if (!s) continue;
    s->load_images(v, d);
    styles[np.part] = s;
  }
}

void scrollbar::measure_styled_parts(html::view* v, html::element* e) {
  const int32_t w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
  auto arrow = [&](int32_t p) {
    const html::style* s = styles[p].ptr();
    if (!s) return -1;
    if (s->display == display_none) return 0;
    return styled_length(v, e, s, vertical ? s->height : s->width, vertical, w, h);
  };
  styled_prev = arrow(part_prev);
  styled_next = arrow(part_next);
  const html::style* slider = styles[part_slider].ptr();
  styled_min_slider = slider ? styled_length(v, e, slider, vertical ? slider->min_height : slider->min_width, vertical, w, h)
                             : -1;
}

int32_t scrollbar::get_width(html::view* v, html::element* e) {
  resolve_styles(v, e);
  if (int32_t t = styled_length(v, e, styles[part_base].ptr(),
                                styles[part_base] ? styles[part_base]->width : length_value(), false, 0, 0);
      t >= 0)
    return t;
  return v ? v->system_metric(metric_scrollbar_width) : headless_thickness;
}

int32_t scrollbar::get_height(html::view* v, html::element* e) {
  resolve_styles(v, e);
  if (int32_t t = styled_length(v, e, styles[part_base].ptr(),
                                styles[part_base] ? styles[part_base]->height : length_value(), true, 0, 0);
      t >= 0)
    return t;
  return v ? v->system_metric(metric_scrollbar_height) : headless_thickness;
}

}  // namespace html
