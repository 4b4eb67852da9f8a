// Which popup class a style needs: the see-through test of a computed style and the further reasons
// for per-pixel alpha (rounded corners, an outline, a box shadow).
#include "html/css/gradient.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "mswin/popup.h"

namespace mswin {

namespace {

// Repeat modes that cover the box: repeat, stretch and expand (the low four bits of the word).
bool covers(int32_t repeat, bool expand_too) {
  const int32_t mode = repeat == html::int_unset ? 0 : (repeat & 0xF);
  return mode == 0 || mode == 4 || (expand_too && mode == 5);
}

bool is_nonzero(const html::length_value& l) { return l.is_set() && l.number() != 0; }

gool::image* image_of(const html::image_layer& layer) { return layer.image.image(); }

// A side counts when it has a border (a style other than none, a width) that is not solid or has no
// visible colour.
bool side_shows_through(const html::style* s, html::element* e, int side) {
  const int32_t style = s->border_styles[side];
  if (style == html::int_unset || style == 0 || !is_nonzero(s->border_width(side))) return false;
  if (style != 1) return true;
  const gool::color_v& c = s->border_colors[side];
  if (!c.is_set()) return true;
  return gool::pixel_alpha(c.to_pixel(e)) == 0;
}

bool borders_show_through(const html::style* s, html::element* e) {
  for (int side = 0; side < 4; ++side)
    if (side_shows_through(s, e, side)) return true;
  return false;
}

bool has_rounded_corner(const html::style* s) {
  for (int corner = 0; corner < 4; ++corner)
    if (is_nonzero(s->border_radii[corner * 2]) && is_nonzero(s->border_radii[corner * 2 + 1])) return true;
  return false;
}

}  // namespace

bool style_is_see_through(const html::style* s, html::element* e) {
  if (!s) return true;
  // An explicit opacity below full lets everything beneath show.
  if (s->opacity != html::opacity_unset && s->opacity_value() < 255) return true;
  if (s->background_color.is_set() && gool::pixel_alpha(s->background_color.to_pixel(e)) == 255)
    return borders_show_through(s, e);
  if (s->background_gradient && !s->background_gradient->is_transparent()) return borders_show_through(s, e);
  gool::image* back = image_of(s->background);
  if (!back || back->has_alpha()) return true;
  if (!covers(s->background.repeat, true)) return true;
  gool::image* front = image_of(s->foreground);
  if (!front || front->has_alpha()) return borders_show_through(s, e);
  if (covers(s->foreground.repeat, false)) return false;
  return borders_show_through(s, e);
}

bool popup_needs_alpha(const html::style* s, html::element* e) {
  if (style_is_see_through(s, e)) return true;
  if (has_rounded_corner(s)) return true;
  // An outline and a box shadow are drawn around the box, inside the window's shadow box.
  if (s->outline_style != html::int_unset && s->outline_style != 0) return true;
  return s->box_shadow != nullptr;
}

}  // namespace mswin
