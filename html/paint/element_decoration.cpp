// The element's own decoration painters: its background layer inside the box its background-clip
// names with its list marker and the pseudo-elements under the content, its shadows and borders,
// and its foreground layer with the floats and the pseudo-elements over the content, each around
// the border box of the content position the paint pass hands over.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/floats_ctx.h"
#include "html/paint/background_layers.h"
#include "html/paint/borders.h"
#include "html/paint/box_shadows.h"
#include "html/view/ctl.h"

namespace html {

namespace {

gool::rect border_widths(html::element* e) {
  html::layout_data* d = e->ldata.ptr();
  if (!d) return {0, 0, 0, 0};
  return {d->outer_border[0] + d->inner_border[0], d->outer_border[1] + d->inner_border[1],
          d->outer_border[2] + d->inner_border[2], d->outer_border[3] + d->inner_border[3]};
}

gool::rect inset(gool::rect r, const gool::rect& by, int sign) {
  return {r.left + sign * by.left, r.top + sign * by.top, r.right - sign * by.right, r.bottom - sign * by.bottom};
}

// Anything to paint: a colour, an image, a gradient with stops or a backdrop filter.
bool has_background(const html::style& s, html::element* e) {
  if (s.background_color.is_set() && gool::pixel_alpha(s.background_color.to_pixel(e)) != 0) return true;
  if (s.background.image.image()) return true;
  if (s.background_gradient && s.background_gradient->stops.size() > 0) return true;
  return s.backdrop_filter && s.backdrop_filter->items.size() > 0;
}

// Anything in front of the content: a colour, an image (the style's, an animation's or a
// behaviour's), a gradient with stops, a foreground of the layout's own or a behaviour.
bool has_foreground(const html::style& s, html::element* e, html::view* v) {
  if (s.foreground_color.is_set() && gool::pixel_alpha(s.foreground_color.to_pixel(e)) != 0) return true;
  if (s.foreground.image.image() || e->foreground_image(v)) return true;
  if (s.foreground_gradient && s.foreground_gradient->stops.size() > 0) return true;
  return e->has_own_foreground(v) || e->first_behavior();
}

// The background inside the box its background-clip names.
void draw_background_box(html::element* self, html::view* v, gool::graphics* g, const html::style& s,
                         gool::geom::rect_t<int> area) {
  html::layout_data* d = self->ldata.ptr();
  gool::rect box = area;
  const int32_t clip = is_set(s.background.clip) ? s.background.clip : 0;
  if (d && (clip == 1 || clip == 3)) {
    box = inset(box, border_widths(self), 1);
    if (clip == 3)
      box = inset(box, {d->outer_padding[0] + d->inner_padding[0], d->outer_padding[1] + d->inner_padding[1],
                        d->outer_padding[2] + d->inner_padding[2], d->outer_padding[3] + d->inner_padding[3]},
                  1);
  } else if (d && clip == 2) {
    box = inset(box, {d->margin[0], d->margin[1], d->margin[2], d->margin[3]}, -1);
  }
  draw_background_clipped(s, v, g, box, self);
}

// The border box of an element whose content box begins at the position.
gool::rect border_box_at(html::element* e, html::view* v, gool::geom::point_t<int> at) {
  const gool::rect b = e->border_box(v, 0);
  auto sat = [](int64_t x) { return int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)); };
  return {sat(int64_t(b.left) + at.x), sat(int64_t(b.top) + at.y), sat(int64_t(b.right) + at.x),
          sat(int64_t(b.bottom) + at.y)};
}

}  // namespace

void element_class::draw_background_layer(html::element* self, html::view* v, gool::graphics* g,
                                          gool::geom::point_t<int> at) const {
  const html::style* s = self->used_style(v, nullptr, 1);
  if (!s || !g) return;
  if (has_background(*s, self)) draw_background_box(self, v, g, *s, border_box_at(self, v, at));
  // A list item's marker, placed from its content origin; after a behaviour or script took the
  // background over, none.
  if (enum_value(s->display) == display_list_item && enum_value(s->list_style_type) != 0) self->draw_marker(v, g, at);
  if (self->marker_element() || self->shade_element()) self->draw_pseudo_parts(v, g, at, -1);
}

void element_class::draw_borders(html::element* self, html::view* v, gool::graphics* g,
                                 gool::geom::point_t<int> at) const {
  const html::style* s = self->used_style(v, nullptr, 1);
  if (!s || !g) return;
  const gool::rect area = border_box_at(self, v, at);
  gool::rect widths = border_widths(self);
  if (s->box_shadow) draw_box_shadows(*s, v, g, area, widths, self);
  html::draw_borders(*s, v, g, area, widths, self);
}

// The foreground, the floats of the element's float context over its content, then the stage-1
// pseudo-elements.
void element_class::draw_foreground_layer(html::element* self, html::view* v, gool::graphics* g,
                                          gool::geom::point_t<int> at) const {
  const html::style* s = self->used_style(v, nullptr, 1);
  if (!s || !g) return;
  if (has_foreground(*s, self, v)) draw_fore_image(*s, v, g, border_box_at(self, v, at), self);
  if (floats_ctx* floats = floats_ctx::of(self, false)) {
    // The floats sit in the content's coordinates, where the children are placed.
    const gool::rect client = self->client_rect(v);
    const gool::geom::point_t<int> scroll = self->scroll_position();
    auto sat = [](int64_t x) { return int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)); };
    floats->draw(v, g, {sat(int64_t(at.x) - scroll.x + client.left), sat(int64_t(at.y) - scroll.y + client.top)});
  }
  if (self->marker_element() || self->shade_element()) self->draw_pseudo_parts(v, g, at, 1);
}

}  // namespace html
