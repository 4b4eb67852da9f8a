// Box shadows painted from blurred alpha bitmaps kept in the view's shadow cache: the key of a
// shadow, the outset and inset builders, and the painter of an element's shadow list. Large
// boxes share a small bitmap drawn as a nine-slice.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "gool/shadow_bitmap.h"
#include "html/paint/box_shadow_cache.h"
#include "tool/handle.h"

namespace gool {
class graphics;
}

namespace html {

class element;
class style;
class view;

// Bounds on what a sheet can ask for.
inline constexpr int32_t max_shadow_blur = 1024;
inline constexpr int32_t max_shadow_spread = 1024;
inline constexpr int32_t max_shadow_side = 16384;
inline constexpr int64_t max_shadow_pixels = int64_t(1) << 24;

// Paints every shadow of the style's list in order around the border box.
void draw_box_shadows(const html::style& s, html::view* v, gool::graphics* g, gool::rect box, gool::rect widths,
                      html::element* e);

// The bitmap size a builder makes for the key; (0, 0) when it is too small or too large to build.
gool::point outset_shadow_size(const box_shadow_params& k);
gool::point inset_shadow_size(const box_shadow_params& k);

// Null when no bitmap could be made (no surface for a rounded shape, or a size out of bounds).
tool::handle<gool::shadow_bitmap> make_outset_shadow(html::view* v, const box_shadow_params& k, bool rounded,
                                                     bool nine_slice);
tool::handle<gool::shadow_bitmap> make_inset_shadow(html::view* v, gool::rect widths, const box_shadow_params& k,
                                                    bool rounded, bool nine_slice);

// The cached bitmap of an outset key, built and stored when absent; null when it cannot be built.
tool::handle<gool::shadow_bitmap> cached_outset_shadow(html::view* v, const box_shadow_params& k, bool rounded,
                                                       bool nine_slice);
// Draws a shadow bitmap at the box moved by its placement offsets, expanded when nine-slice.
void draw_shadow_bitmap(gool::graphics* g, gool::rect box, gool::shadow_bitmap* b, bool nine_slice);

}  // namespace html
