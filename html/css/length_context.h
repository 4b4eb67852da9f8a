// What resolving a length to pixels asks of its surroundings: html::length_element, the facts of
// the element a length belongs to, and html::length_view, the view's share (its resolution, size,
// work area, size-dependence mark and font measurement). Elements and views implement them; every
// fact answers "unset" until the cascade and layout fill it.
#pragma once

#include <cmath>
#include <cstdint>

#include "gool/geom.h"
#include "gool/resolution.h"
#include "html/css/length_value.h"
#include "tool/value.h"

namespace html {

class pixels;

// A layout size read as unset: 0x80000000 (not set) or 0x80000001 (inherit).
inline constexpr int32_t size_unset = int32_t(0x80000000u);
inline bool is_unset_size(int32_t v) { return v == int32_t(0x80000000u) || v == int32_t(0x80000001u); }

class length_element {
 public:
  virtual ~length_element() = default;

  virtual length_element* length_parent() { return nullptr; }
  // The root element of the document, null without one.
  virtual length_element* length_root() { return nullptr; }
  // The used font size (a point length, unit 11, once resolved) and zoom (+infinity: not set).
  virtual length_value used_font_size() { return length_value(); }
  virtual float used_zoom() { return INFINITY; }
  // The element's own height property.
  virtual length_value used_height() { return length_value(); }
  // Layout data: laid-out size, min-content and max-content sizes (size_unset when not measured).
  virtual gool::geom::point_t<int> laid_out_size() { return {0, 0}; }
  virtual int32_t min_content_width() { return size_unset; }
  virtual int32_t max_content_width() { return size_unset; }
  virtual int32_t min_content_height() { return size_unset; }
  virtual int32_t max_content_height() { return size_unset; }
  // The sizes-not-settled state flag: percentages of layout sizes read 0 while it is set.
  virtual bool sizes_not_settled() { return false; }
  // The width percentages of this element's children resolve against, and this element's
  // percentage base height.
  virtual int32_t definite_width() { return 0; }
  virtual int32_t percent_base_height() { return 0; }
  // The custom property with the atom as a length; false when there is none.
  virtual bool custom_property_length(uint32_t /*atom*/, length_value& /*out*/) { return false; }
  // Evaluates a compiled calc() expression for the element; false when it cannot.
  virtual bool run_css_script(tool::value& /*out*/, tool::object* /*expression*/, bool /*width_wanted*/,
                              pixels& /*context*/) {
    return false;
  }
};

class length_view : public gool::resolution_provider {
 public:
  using pair = gool::geom::point_t<int>;

  // Provider operations a view answers for itself; these are the default provider's answers.
  void set_pixels_per_inch(pair) override {}
  void refresh_pixels_per_inch() override {}
  bool px_as_dip() override { return gool::px_as_dip_default(); }
  int system_metric(int /*keyword_code*/) override { return 10; }
  pair viewport_size() override { return {300, 150}; }

  // The work area of the monitor that holds the rectangle (the primary one for an empty
  // rectangle), inclusive edges.
  virtual gool::geom::rect_t<int> work_area(const gool::geom::rect_t<int>& /*r*/) { return {}; }
  // Viewport units were used: a change of the view size must restyle and relayout.
  virtual void mark_size_dependent() {}
  // The advance of the digit "0" in the element's font (the font caches it, see zero_advance).
  virtual float zero_advance(length_element* /*e*/) { return 0; }
};

// The "0" advance a font caches: +infinity until measured; a failed measurement counts as 0.
struct zero_advance {
  float cached = INFINITY;
  template <typename Measure>
  float get(Measure&& measure) {
    if (cached == INFINITY) {
      float m = measure();
      cached = std::isfinite(m) && m > 0 ? m : 0;
    }
    return cached;
  }
};

}  // namespace html
