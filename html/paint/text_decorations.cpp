// Text decoration painting: the bands of the decoration lines, their thickness and styles, the
// colourised wave image tiled in phase with the page, and the ancestors' decorations of a run.
#include "html/paint/text_decorations.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "gool/bitmap.h"
#include "gool/engine_archive.h"
#include "gool/graphics.h"
#include "gool/image.h"
#include "gool/image_filter_ops.h"
#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/paint/box_geometry.h"
#include "html/view/view.h"

namespace html::text_decorations {

namespace {

using rect = gool::geom::rect_t<int>;

int32_t sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool own_unit(const length_value& l) {
  if (!l.is_set() || l.is_var()) return false;
  switch (l.unit_code()) {
    case length_value::em: case length_value::ex: case length_value::px: case length_value::in:
    case length_value::cm: case length_value::mm: case length_value::pt: case length_value::pc:
    case length_value::dip: case length_value::rem: case length_value::ppx: case length_value::ch:
      return true;
    default: return false;
  }
}

int32_t lines_of(const html::style* s) { return s && is_set(s->text_decoration_line) ? s->text_decoration_line & 7 : 0; }

struct wave_slot {
  std::mutex lock;
  tool::handle<gool::image> source;
  gool::argb pixel = 0;
  tool::handle<gool::bitmap> tinted;
};

wave_slot& tinted_wave() {
  static wave_slot* slot = new wave_slot();  // kept for the process
  return *slot;
}

void draw_wave(html::view* v, gool::graphics* g, rect r, gool::argb pixel) {
  bool twice = false;
  if (v) twice = v->to_device_pixels({1, 1}, nullptr).y > 1;
  gool::image* source = wave_image(twice);
  auto* bmp = source ? static_cast<gool::bitmap*>(source->interface_of(gool::bitmap::tag())) : nullptr;
  if (!bmp) return;
  tool::handle<gool::bitmap> use;
  {
    wave_slot& w = tinted_wave();
    std::lock_guard<std::mutex> hold(w.lock);
    if (!w.tinted || w.source.ptr() != source || w.pixel != pixel) {
      w.tinted = gool::bitmap::copy_of(*bmp);
      gool::filter_ops::colorize(*w.tinted, pixel);
      w.source = source;
      w.pixel = pixel;
    }
    use = w.tinted;
  }
  const gool::geom::point_t<int> size = use->size();
  if (size.x <= 0 || size.y <= 0) return;
  r.bottom = sat(int64_t(r.top) + size.y - 1);
  const int32_t phase = size.x - int32_t(((int64_t(r.left) % size.x) + size.x) % size.x);
  gool::geom::point_t<int> origin{phase, 0};
  g->draw_image_tiled(use, r, {0, 0, size.x - 1, size.y - 1}, origin, {0, 0});
}

// The style's decoration colour, the text pixel for none and currentcolor.
gool::argb line_pixel(const html::style& s, html::element* e, gool::argb text_pixel) {
  const uint64_t word = s.text_decoration_color.word();
  if (s.text_decoration_color.is_set() && word != gool::color_v::special(3) && word != gool::color_v::inherit)
    return resolve_colour(word, e);
  return text_pixel;
}

}  // namespace

int bands(int32_t lines, int32_t y, int32_t t, int32_t a, band (&out)[3]) {
  int n = 0;
  const int64_t tt = std::max(t, 0);
  if (lines & line_underline) out[n++] = {sat(int64_t(y) + tt), sat(int64_t(y) + 2 * tt - 1)};
  if (lines & line_through) {
    const int64_t top = int64_t(y) - a / 3;
    out[n++] = {sat(top), sat(top + tt - 1)};
  }
  if (lines & line_overline) {
    const int64_t top = int64_t(y) - a;
    out[n++] = {sat(top), sat(top + tt - 1)};
  }
  return n;
}

int32_t thickness(html::view* v, html::element* e, const html::style& s, int32_t em) {
  if (own_unit(s.text_decoration_thickness)) {
    const float px = html::pixels(v, e, s.text_decoration_thickness).height_pixels();
    if (std::isfinite(px)) return int32_t(std::lround(std::clamp(px, 0.0f, 1e6f)));
  }
  return em <= 0 ? 0 : sat((int64_t(em) + 14) / 15);
}

void draw_line(html::view* v, html::element* e, const html::style& s, gool::graphics* g, rect r, int32_t t,
               gool::argb text_pixel) {
  if (!g || r.right < r.left || r.bottom < r.top) return;
  const gool::argb pixel = line_pixel(s, e, text_pixel);
  if (gool::pixel_alpha(pixel) == 0) return;
  const int32_t style = is_set(s.text_decoration_style) ? s.text_decoration_style : 0;
  const int32_t c = std::max(1, t);
  int offset = 0;
  switch (style) {
    case 0:
    case 1: g->fill_rect(pixel, r); break;
    case 2: g->draw_h_dashes(r, pixel, c, 2 * c, &offset); break;
    case 3: g->draw_h_dashes(r, pixel, 2 * c, 4 * c, &offset); break;
    case 4: draw_wave(v, g, r, pixel); break;
    default: break;
  }
}

void draw_run(html::view* v, gool::graphics* g, const html::style* run_style, html::element* run_element,
              int32_t left, int32_t right, int32_t y, int32_t ascent, int32_t em, gool::argb text_pixel) {
  const html::style* s = run_style;
  html::element* e = run_element;
  // What the last style drew: an ancestor's lines inherited unchanged by the run's element lie on
  // the same rows in the same pixels, and drawing them again would only darken their edges.
  struct drawn {
    int32_t lines = 0, style = 0, t = 0;
    gool::argb pixel = 0;
  } last;
  while (s && lines_of(s) != 0) {
    const int32_t t = thickness(v, e, *s, em);
    const drawn now{lines_of(s), s->text_decoration_style, t, line_pixel(*s, e, text_pixel)};
    if (now.lines != last.lines || now.style != last.style || now.t != last.t || now.pixel != last.pixel) {
      band b[3];
      const int n = bands(lines_of(s), y, t, ascent, b);
      for (int k = 0; k < n; ++k) draw_line(v, e, *s, g, {left, b[k].top, right, b[k].bottom}, t, text_pixel);
      last = now;
    }
    if (!e) break;
    const html::style* own = e->used_style(v, nullptr, 1);
    if (own == s) {
      e = e->parent();
      if (!e) break;
      own = e->used_style(v, nullptr, 1);
    }
    s = own;
  }
}

gool::image* wave_image(bool twice) {
  static std::once_flag once;
  static tool::handle<gool::image>* images = nullptr;
  std::call_once(once, [] {
    images = new tool::handle<gool::image>[2];  // kept for the process
    const char16_t* names[2] = {u"red-wave.png", u"red-wave-2x.png"};
    for (int i = 0; i < 2; ++i) {
      tool::bytes data = engine_archive_item(tool::wchars(names[i]));
      if (data.length) images[i] = gool::image::create_from_bytes(data, tool::chars("wave.png"));
    }
  });
  return images[twice ? 1 : 0].ptr();
}

separator find_path_separator(tool::slice<tool::slice<uint16_t>> runs, uint16_t slash, uint16_t backslash) {
  for (size_t i = runs.length; i-- > 0;) {
    const tool::slice<uint16_t>& r = runs[i];
    for (uint16_t want : {slash, backslash})
      for (size_t k = r.length; k-- > 0;)
        if (r[k] == want) return {int32_t(i), int32_t(k)};
  }
  return {};
}

}  // namespace html::text_decorations
