// pal::gfx2d::resample_cubic: high-quality image scaling with a separable cubic filter
// (Mitchell–Netravali, B = C = 1/3), widened by the scale factor when shrinking, so that both
// enlarging and reducing come out smooth without ringing or aliasing. Works on premultiplied
// ARGB32 pixels; the source's edge pixels repeat beyond it.
#pragma once

#include <cairo.h>

namespace pal::gfx2d {

// The part {x, y, w, h} of an ARGB32 image surface scaled to out_w × out_h pixels, as a new image
// surface (the caller destroys it); null when a size is not positive, the part lies outside the
// source or the surface is not an ARGB32 image.
cairo_surface_t* resample_cubic(cairo_surface_t* source, double x, double y, double w, double h,
                                int out_w, int out_h);

}  // namespace pal::gfx2d
