// Length resolution to pixels: html::pixels, the resolver of one length for an element in a view
// (single precision, per-unit zoom rule), the integer conversions to_pixels and to_pixels_abs,
// font sizes resolved to points, var() lookups and the interpolation of two lengths.
#pragma once

#include <cstdint>

#include "html/css/length_context.h"
#include "html/css/length_value.h"

namespace html {

class pixels {
 public:
  pixels(length_view* v, length_element* e, const length_value& l, int32_t width_base = 0, int32_t height_base = 0)
      : view(v), element(e), length(l), width_base(width_base), height_base(height_base) {}
  virtual ~pixels() = default;

  virtual float width_pixels() { return resolve(false); }
  virtual float height_pixels() { return resolve(true); }
  // p percent of the width (height) base; without a base, of the parent's percentage base, and
  // without a parent, of the view's work area.
  virtual float percent_of_width(float p);
  virtual float percent_of_height(float p);

  // x times the parent's zoom when the element has a parent and both zoom factors are set.
  static float zoomed(length_element* e, float x);

  length_view* view;
  length_element* element;
  length_value length;  // a var() reference in it is replaced by its resolved value
  int32_t width_base;
  int32_t height_base;

 private:
  float resolve(bool vertical);
  float percent_of_base(float p, bool vertical);
  gool::resolution_provider& provider() const;
};

// Percentages place the image's p% point on the area's p% point.
class image_position_pixels : public pixels {
 public:
  image_position_pixels(length_view* v, length_element* e, const length_value& l, int32_t area_width,
                        int32_t area_height, int32_t image_width, int32_t image_height)
      : pixels(v, e, l, area_width, area_height), image_width(image_width), image_height(image_height) {}
  float percent_of_width(float p) override;
  float percent_of_height(float p) override;

  int32_t image_width;
  int32_t image_height;
};

namespace lengths {

// Bases of percentages, in pixels.
struct bases {
  int32_t width = 0;
  int32_t height = 0;
};

// The length in device pixels with the caller's font size and bases, at the provider's vertical
// resolution (the default provider when none is given). Px rounds away from zero (1.2 gives 2).
int32_t to_pixels(const length_value& l, const length_value& font, bases b, bool vertical,
                  gool::resolution_provider* provider);
// Absolute units at the default provider's resolution; `def` for units it cannot convert.
int32_t to_pixels_abs(const length_value& l, int32_t def);
// Rewrites a font-size length into points (unit 11) against the parent's size in points.
void resolve_font_size(length_value& l, length_view* view, const length_value& parent);
// The var() reference of `l` looked up through the element (its fallback when the element has no
// such property); the result goes to `out` and `l` is cleared. A length that is no reference is
// moved as it is.
void resolve_for_element(length_value& out, length_value& l, length_element* e);
// unit 0: 0 and 0; "*": pixels 0 and the weight; else the width (height) in whole pixels with both
// bases set to `base`, and flex 0.
void pixels_or_flex_int(const length_value& l, length_view* view, length_element* e, int32_t base,
                        int32_t& out_pixels, int32_t& out_flex);
void pixels_or_flex(const length_value& l, length_view* view, length_element* e, int32_t base,
                    int32_t& out_pixels, int32_t& out_flex);
// The length between `from` and `to` at `progress`; true when out's number changed.
bool interpolate(length_value& out, length_view* view, length_element* e, const length_value& from,
                 const length_value& to, double progress);

}  // namespace lengths

}  // namespace html
