// Every composite way of putting an image on the surface — at a point, into a rectangle, a part
// into a rectangle, repeated, tiled and expanded by nine parts. All of them ask the image to
// draw, so raster images come back to render_image and other images draw themselves.
#include <algorithm>
#include <cstdint>

#include "gool/graphics.h"
#include "gool/image.h"

namespace gool {

namespace {

rect whole(image* img) {
  point s = img->size();
  return rect(0, 0, s.x - 1, s.y - 1);
}


// An int64 coordinate brought into the int range.
int clamp_int(int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

void graphics::draw_image_at(image* img, pointf at, uint8_t opacity) {
  if (!img) return;
  point s = img->size();
  img->draw(*this, rectf(at.x, at.y, at.x + float(s.x) - 1, at.y + float(s.y) - 1), whole(img),
            opacity);
}

void graphics::draw_image_at_int(image* img, point at, uint8_t opacity) {
  if (!img) return;
  img->draw_pixels(*this, rect(at, img->size()), whole(img), opacity);
}

void graphics::draw_image_in(image* img, rectf r, uint8_t opacity) {
  if (img) img->draw(*this, r, whole(img), opacity);
}

void graphics::draw_image_in_int(image* img, rect r, uint8_t opacity) {
  if (img) img->draw_pixels(*this, r, whole(img), opacity);
}

void graphics::draw_image_part(image* img, rect destination, rect source, uint8_t opacity) {
  if (img) img->draw_pixels(*this, destination, source, opacity);
}

void graphics::draw_image_part_f(image* img, rectf destination, rect source, uint8_t opacity) {
  if (img) img->draw(*this, destination, source, opacity);
}

graphics::drawer graphics::image_drawer(image* img) {
  tool::handle<image> held(img);
  return [this, held](rect destination, rect source) {
    draw_image_part(held, destination, source, 255);
  };
}

void graphics::draw_image_repeated(image* img, rect r, point origin) {
  if (!img) return;
  draw_image_tiled(img, r, whole(img), origin, point());
}

void graphics::draw_image_tiled(image* img, rect r, rect source, point& origin,
                                point tile_size) {
  if (!img || source.empty()) return;
  int64_t tw = source.width(), th = source.height();
  if (tile_size.x > 0 && tile_size.y > 0) {
    tw = tile_size.x;
    th = tile_size.y;
  }
  drawer draw_tile = image_drawer(img);
  clip_record record;
  push_clip_rect(r, record);

  argb uniform = 0;
  if ((tw < 9 || th < 9) && img->solid_color(source, uniform)) {
    // A small one-colour tile: one fill in place of many tiles.
    fill_rect(unpremultiply(uniform), r);
    pop_clip();
    return;
  }

  if (origin.x > 0) origin.x = int(origin.x % tw - tw);
  if (origin.y > 0) origin.y = int(origin.y % th - th);

  // Only tiles that reach the visible area are drawn, so a far negative origin costs nothing.
  // Under a transform the clip box and the drawing coordinates differ; the rectangle bounds it.
  const rect area = is_transformed() ? r : clip;
  if (!area.empty()) {
    auto first = [](int64_t start, int64_t edge, int64_t step) {
      return edge > start ? start + (edge - start) / step * step : start;
    };
    const int64_t y0 = first(int64_t(r.top) + origin.y, area.top, th);
    const int64_t x0 = first(int64_t(r.left) + origin.x, area.left, tw);
    for (int64_t y = y0; y <= area.bottom; y += th)
      for (int64_t x = x0; x <= area.right; x += tw)
        draw_tile(rect(clamp_int(x), clamp_int(y), clamp_int(x + tw - 1), clamp_int(y + th - 1)),
                  source);
  }
  pop_clip();
}

void graphics::split_nine(rect r, int bl, int bt, int br, int bb, rect out[9]) {
  auto fit = [](int64_t size, int& lead, int& trail) {
    if (int64_t(lead) + trail <= size) return;
    int64_t t = lead == 0 ? size : trail != 0 ? size - lead : -1;
    if (t < 0) {
      trail = 0;
      lead = int(size);
    } else {
      trail = int(t);
    }
  };
  const int64_t W = int64_t(r.right) - r.left + 1, H = int64_t(r.bottom) - r.top + 1;
  fit(W, bl, br);
  fit(H, bt, bb);
  const int cols[3][2] = {{r.left, clamp_int(int64_t(r.left) + bl - 1)},
                          {clamp_int(int64_t(r.left) + bl), clamp_int(int64_t(r.right) - br)},
                          {clamp_int(r.left + W - br), r.right}};
  const int rows[3][2] = {{r.top, clamp_int(int64_t(r.top) + bt - 1)},
                          {clamp_int(int64_t(r.top) + bt), clamp_int(r.top + H - bb - 1)},
                          {clamp_int(r.top + H - bb), r.bottom}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      out[i * 3 + j] = rect(cols[j][0], rows[i][0], cols[j][1], rows[i][1]);
}

void graphics::draw_image_expanded(image* img, rect r, const expansion_params& params,
                                   rect source) {
  if (!img) return;
  if (source.empty()) source = whole(img);
  enum { top_left, top, top_right, left, center, right, bottom_left, bottom, bottom_right };
  rect src[9], dst[9];
  split_nine(source, params.left, params.top, params.right, params.bottom, src);
  split_nine(r, params.left, params.top, params.right, params.bottom, dst);

  // Under a scaling or fractional transform the repeated parts overlap by one pixel so that no
  // seams show between them.
  if (is_transformed()) {
    dst[center] = rect(dst[center].left - 1, dst[center].top - 1, dst[center].right + 1,
                       dst[center].bottom + 1);
    for (int i : {top, bottom}) dst[i] = rect(dst[i].left - 1, dst[i].top, dst[i].right + 1, dst[i].bottom);
    for (int i : {left, right}) dst[i] = rect(dst[i].left, dst[i].top - 1, dst[i].right, dst[i].bottom + 1);
  }

  auto drawable = [&](int i) { return !src[i].empty() && !dst[i].empty(); };
  if (drawable(center)) {
    if (params.center_mode == expansion_params::stretch) {
      draw_image_part(img, dst[center], src[center], 255);
    } else {
      point origin;
      draw_image_tiled(img, dst[center], src[center], origin, point());
    }
  }
  for (int i : {top, left, right, bottom}) {
    if (!drawable(i)) continue;
    const bool horizontal = i == top || i == bottom;
    const int mode = horizontal ? params.top_bottom_mode : params.left_right_mode;
    if (mode == expansion_params::stretch) {
      draw_image_part(img, dst[i], src[i], 255);
      continue;
    }
    // An edge no longer than its source shows one tile, centred.
    point origin;
    if (horizontal && dst[i].width() <= src[i].width())
      origin.x = (dst[i].width() - src[i].width()) / 2;
    if (!horizontal && dst[i].height() <= src[i].height())
      origin.y = (dst[i].height() - src[i].height()) / 2;
    draw_image_tiled(img, dst[i], src[i], origin, point());
  }
  for (int i : {top_left, top_right, bottom_left, bottom_right})
    if (drawable(i)) draw_image_part(img, dst[i], src[i], 255);
}

}  // namespace gool
