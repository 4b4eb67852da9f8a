// Background and foreground layers of a box: colour, gradient and image from the computed style,
// with the image's clip box, attachment, sizing, position and repeat mode, the backdrop filter
// behind a background, and the rounded clipping of both layers.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "gool/path.h"
#include "tool/handle.h"

namespace gool {
class graphics;
}

namespace html {

class element;
class style;
class value_list;
class view;
struct image_layer;

// Repeat modes (low four bits) and flags of an image layer.
enum repeat_code : int32_t {
  repeat_both = 0, repeat_none = 1, repeat_x = 2, repeat_y = 3, repeat_stretch = 4, repeat_expand = 5,
  repeat_keep_ratio = 0x8000, repeat_stretch_top = 0x20, repeat_stretch_bottom = 0x80, repeat_stretch_left = 0x10,
  repeat_stretch_right = 0x40, repeat_stretch_center = 0x100,
};
// Past this many tiles a vector image is rendered once at the tile size and the bitmap tiled.
inline constexpr int64_t max_rendered_tiles = 4096;
// A tile larger than this is not rendered into a bitmap (its tiles stay few on any surface).
inline constexpr int64_t max_rendered_tile_pixels = int64_t(1) << 22;

// Backdrop, colour, gradient and image of the background over the rectangle.
void draw_background_rect(const html::style& s, html::view* v, gool::graphics* g, gool::rect area, html::element* e);
// The same inside the path; false (nothing drawn) when the background has an image.
bool draw_background_path(const html::style& s, html::view* v, gool::graphics* g, gool::path* p, html::element* e);
// What is already painted behind the area, run through the filter list and clipped to the area
// (or to `shape`, the rounded box, when given). A surface that cannot read back its pixels gets
// the nearest ancestor that shows repainted into a filtered layer instead.
void draw_backdrop(html::element* e, html::view* v, gool::graphics* g, gool::rect area, const html::value_list* filters,
                   gool::path* shape = nullptr);
// The image of a layer over the area (the box the caller chose by the layer's clip keyword).
void draw_image_layer(const html::style& s, html::view* v, gool::graphics* g, const html::image_layer& block,
                      gool::rect area, bool foreground, html::element* e);
// The foreground layer: clipped to the rounded border shape when the corners are rounded and
// foreground-clip is set, then colour, gradient and image.
void draw_fore_image(const html::style& s, html::view* v, gool::graphics* g, gool::rect area, html::element* e);

// The rounded border path over the box when a corner is rounded (true); the out box keeps what
// it held.
bool rounded_clip_path(const html::style& s, html::view* v, gool::graphics* g, gool::rect box, gool::rect& out_box,
                       tool::handle<gool::path>& out_path, html::element* e);
// The background inside the box, through the rounded path when there is one.
void draw_background_clipped(const html::style& s, html::view* v, gool::graphics* g, gool::rect box,
                             html::element* e);

}  // namespace html
