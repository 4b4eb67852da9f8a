// The style words of a text run: plain reads of its used style, and its text-shadow list turned
// into offsets, blur radii and colours in pixels.
#include "html/layout/run_style_words.h"

#include <algorithm>
#include <cmath>

#include "html/css/pixels.h"
#include "html/css/shadow_def.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/view/view.h"

namespace html::tflow {

namespace {

// Offsets and radii past this many pixels are clipped: no sheet can ask for an unbounded shadow.
constexpr float max_shadow_length = 16384;

float shadow_pixels(html::view* v, html::element* e, const length_value& l, bool vertical) {
  if (!l.is_set()) return 0;
  pixels p(v, e, l);
  const float f = vertical ? p.height_pixels() : p.width_pixels();
  if (!std::isfinite(f)) return 0;
  return std::clamp(f, -max_shadow_length, max_shadow_length);
}

}  // namespace

void run_style_words::reset(html::view* v, const html::style* used, html::element* e) {
  view_ = v;
  used_ = used;
  element_ = e;
  shadows_.clear();
  shadows_read_ = false;
}

gool::argb run_style_words::color() const { return used_ ? used_->color.to_pixel(element_) : 0xFF000000u; }

int run_style_words::font_rendering_mode() const { return used_ ? enum_value(used_->font_rendering_mode) : 0; }

uint32_t run_style_words::font_variant_ligatures() const {
  return used_ ? uint32_t(enum_value(used_->font_variant_ligatures)) : 0;
}

int run_style_words::font_variant_caps() const { return used_ ? enum_value(used_->font_variant_caps) : 0; }

tool::slice<gool::text_shadow> run_style_words::text_shadows() const {
  if (!shadows_read_) {
    shadows_read_ = true;
    for (const shadow_def* d = used_ ? used_->text_shadow.ptr() : nullptr; d; d = d->next.ptr()) {
      // The inherit and none records draw nothing.
      if (d == shadow_def::default_instance() || d == shadow_def::none_instance()) break;
      gool::text_shadow s;
      s.x = shadow_pixels(view_, element_, d->x, false);
      s.y = shadow_pixels(view_, element_, d->y, true);
      s.blur = std::max(0.f, shadow_pixels(view_, element_, d->blur, false));
      s.has_color = d->color.is_set();
      if (s.has_color) s.color = d->color.to_pixel(element_);
      shadows_.push_back(s);
    }
  }
  return {shadows_.data(), shadows_.size()};
}

}  // namespace html::tflow
