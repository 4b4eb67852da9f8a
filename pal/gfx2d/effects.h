// CPU image effects of the drawing layer over premultiplied B, G, R, A pixels (one 32-bit word a
// pixel, alpha in the top byte): Gaussian blur with a hard border, colour matrices, hue rotation
// and saturation, shadow, affine transform and source-over composition. Every effect answers an
// image of its input's size; what falls outside is transparent.
#pragma once

#include <cstdint>
#include <vector>

#include "pal/gfx2d/matrix.h"

namespace pal::gfx2d {

struct pixel_image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // rows top to bottom, width words each

  pixel_image() = default;
  pixel_image(int w, int h) : width(w > 0 && h > 0 ? w : 0), height(w > 0 && h > 0 ? h : 0),
                              pixels(size_t(width) * size_t(height), 0u) {}
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A colour matrix in rows of input channels (red, green, blue, alpha) giving their contribution
// to the output channels (red, green, blue, alpha), then the offset row: m[row * 4 + column].
using color_matrix_5x4 = float[20];

// Standard deviation sigma in pixels; the image's edge is hard (outside is transparent). From a
// sigma of 2 three box blurs approximate the kernel; below it a true Gaussian kernel is used.
pixel_image gaussian_blur(const pixel_image& in, float sigma);
// Unpremultiplies, applies the matrix, clamps to 0..1 and premultiplies again.
pixel_image apply_color_matrix(const pixel_image& in, const color_matrix_5x4& m);
// The hue-rotation and saturation matrices of the SVG colour-matrix filter.
void hue_rotation_matrix(float degrees, color_matrix_5x4& out);
void saturation_matrix(float s, color_matrix_5x4& out);
// The input's alpha blurred by sigma, in the colour (straight red, green, blue, alpha, 0..1).
pixel_image shadow(const pixel_image& in, float sigma, const float color[4]);
// The input drawn through the matrix (bilinear); a matrix that cannot be inverted gives a
// transparent image.
pixel_image affine_transform(const pixel_image& in, const matrix_3x2f& m);
// `over` drawn on `under`, source-over; the answer has `under`'s size.
pixel_image composite_over(const pixel_image& under, const pixel_image& over);

}  // namespace pal::gfx2d
