// Background and foreground layers: colour, gradient and image of each, the image placed by its
// attachment, size, position and repeat mode, the backdrop filter, and the rounded clipping.
#include "html/paint/background_layers.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "gool/animated_image.h"
#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/brush.h"
#include "gool/graphics.h"
#include "gool/image.h"
#include "gool/image_filter.h"
#include "html/css/pixels.h"
#include "html/css/style.h"
#include "html/css/style_object.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/tags.h"
#include "html/paint/box_geometry.h"
#include "html/paint/filter_graph.h"
#include "html/paint/gradient_brushes.h"
#include "html/paint/image_animators.h"
#include "html/paint/layer_bounds.h"
#include "html/paint/vector_style.h"
#include "html/view/view.h"
#include "tool/mul_div.h"

namespace html {

namespace {

using gool::point;
using gool::rect;
using gool::rectf;

bool empty(const rect& r) { return r.right < r.left || r.bottom < r.top; }

// A rectangle from 64-bit edges, each kept within half the i32 range so that no later sum
// overflows, whatever sizes and offsets a sheet gives.
rect box64(int64_t l, int64_t t, int64_t r, int64_t b) {
  auto c = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
  return {c(l), c(t), c(r), c(b)};
}

// A layer pushed for a scope (the surface's own push and pop: callers may own the surface in any
// way).
struct scoped_layer {
  gool::graphics* g;
  scoped_layer(gool::graphics* g_, gool::path* p) : g(g_) { g->push_path_layer(p, 255); }
  scoped_layer(gool::graphics* g_, rect r, gool::graphics::filter_builder f) : g(g_) {
    g->push_layer(r, 255, std::move(f));
  }
  ~scoped_layer() { g->pop_layer(); }
  scoped_layer(const scoped_layer&) = delete;
  scoped_layer& operator=(const scoped_layer&) = delete;
};

// A clip pushed for a scope.
struct scoped_clip {
  gool::graphics* g;
  gool::graphics::clip_record record;
  scoped_clip(gool::graphics* g_, rect r) : g(g_) { g->push_clip_rect(r, record); }
  ~scoped_clip() { g->pop_clip(); }
};

// The element's own box in its content coordinates (content box at the origin): 1 padding box,
// 2 margin box, 3 content box, anything else the border box.
rect clip_box_of(html::element* e, html::view* v, int32_t clip) {
  switch (clip) {
    case 1: return e->padding_box(v, 0);
    case 2: return e->margin_box(v, 0);
    case 3: return e->content_box(v, 0);
    default: return e->border_box(v, 0);
  }
}

bool fills(const gool::color_v& c) { return c.is_set(); }

void paint_colour(gool::graphics* g, const gool::color_v& c, rect area, html::element* e) {
  if (!fills(c)) return;
  gool::argb pixel = c.to_pixel(e);
  if (gool::pixel_alpha(pixel) == 0) return;
  g->fill_rect(pixel, area);
}

void paint_gradient(html::view* v, gool::graphics* g, const gradient* gr, rect area, html::element* e) {
  if (!gr || gr->stops.size() == 0 || empty(area)) return;
  if (tool::handle<gool::gradient_brush> b = make_gradient_brush(v, area, e, gr)) g->fill_rect_gradient(*b, area);
}

bool has_backdrop(const html::style& s) { return s.backdrop_filter && s.backdrop_filter->items.size() > 0; }

bool opaque_background(const html::style& s, html::element* e) {
  if (!fills(s.background_color)) return false;
  return gool::pixel_alpha(s.background_color.to_pixel(e)) == 255;
}

void maybe_backdrop(const html::style& s, html::view* v, gool::graphics* g, rect area, html::element* e,
                    gool::path* shape = nullptr) {
  if (!e || !has_backdrop(s)) return;
  gool::application* app = v && v->graphics_app ? v->graphics_app : g->application();
  if (!app || !app->supports_filters()) return;
  draw_backdrop(e, v, g, area, s.backdrop_filter, shape);
}

// The rectangle as a path, for a clip that stays exact under any transform.
tool::handle<gool::path> box_path(html::view* v, gool::graphics* g, rect r) {
  tool::handle<gool::path> p = new_path(v, g);
  if (!p) return nullptr;
  const gool::pointf none[4] = {};
  add_rounded_box(*p, {float(r.left), float(r.top), float(r.right), float(r.bottom)}, none);
  return p;
}

// The image the element shows in the layer (its own picture, else the block's), mirrored or
// transposed as `mapping` asks.
tool::handle<gool::image> shown_image(const html::style& s, html::view* v, html::element* e, const image_layer& block,
                                      bool foreground) {
  tool::handle<gool::image> img;
  if (e) img = foreground ? e->foreground_image(v) : e->background_image(v);
  if (!img) img = block.image.image();
  if (!img) return nullptr;
  uint32_t mode = s.mapping_mode(foreground ? mapping_foreground_image : mapping_background_image);
  if (mode == mapping_left_to_right) return img->mirrored();
  if (mode == mapping_top_to_right) return img->transposed();
  return img;
}

// Plays an animated image for the element: an animator while no frame is pinned, else the pinned
// frame. Answers the element's frame bitmap, or null.
tool::handle<gool::image> animated_frame(html::view* v, gool::graphics* g, gool::animated_image* img,
                                         const image_layer& block, bool foreground, html::element* e) {
  int32_t f = is_set(block.image_frame) ? block.image_frame : 0;
  if (f == 0) {
    const void* tag = foreground ? fore_image_animator::tag() : back_image_animator::tag();
    image_animator* a = find_image_animator(e, tag);
    if (!a) {
      tool::handle<image_animator> made;
      if (foreground) made = new fore_image_animator();
      else made = new back_image_animator();
      if (v) v->start_animation(e, made, nullptr, nullptr);
      a = find_image_animator(e, tag);
    }
    if (a) a->set_image(img);
  } else {
    int32_t n = f;
    if (f == -2) n = img->state_for(e).index + 1;
    else if (f == -1) n = int32_t(img->frame_count());
    img->show_frame(n - 1, e);
  }
  return img->frame_bitmap(g, e);
}

// A length of a layer's position in pixels; percentages place the image's point on the area's.
double position_pixels(html::view* v, html::element* e, const length_value& l, int32_t area_w, int32_t area_h,
                       int32_t image_w, int32_t image_h, bool vertical) {
  image_position_pixels p(v, e, l, area_w, area_h, image_w, image_h);
  double d = vertical ? p.height_pixels() : p.width_pixels();
  return std::isfinite(d) ? std::clamp(d, -1e9, 1e9) : 0.0;
}

bool given(const length_value& l) { return l.is_set() && !l.is_auto(); }

}  // namespace

bool rounded_clip_path(const html::style& s, html::view* v, gool::graphics* g, rect box, rect& out_box,
                       tool::handle<gool::path>& out_path, html::element* e) {
  if (!has_rounded_corners(s)) {
    out_box = box;
    return false;
  }
  corner_radius r[4];
  resolve_corner_radii(s, v, e, box.right - box.left + 1, box.bottom - box.top + 1, r);
  out_path = new_path(v, g);
  if (!out_path) return false;
  gool::pointf radii[4];
  for (int c = 0; c < 4; ++c) radii[c] = {float(r[c].x), float(r[c].y)};
  add_rounded_box(*out_path, {float(box.left), float(box.top), float(box.right), float(box.bottom)}, radii);
  return true;
}

void draw_background_clipped(const html::style& s, html::view* v, gool::graphics* g, rect box, html::element* e) {
  if (!g) return;
  rect out = box;
  tool::handle<gool::path> p;
  if (rounded_clip_path(s, v, g, box, out, p, e) && p) {
    if (draw_background_path(s, v, g, p, e)) return;
    scoped_layer clipped(g, p);
    draw_background_rect(s, v, g, box, e);
    return;
  }
  draw_background_rect(s, v, g, box, e);
}

void draw_background_rect(const html::style& s, html::view* v, gool::graphics* g, rect area, html::element* e) {
  if (!g) return;
  maybe_backdrop(s, v, g, area, e);
  paint_colour(g, s.background_color, area, e);
  paint_gradient(v, g, s.background_gradient, area, e);
  draw_image_layer(s, v, g, s.background, area, false, e);
}

bool draw_background_path(const html::style& s, html::view* v, gool::graphics* g, gool::path* p, html::element* e) {
  if (!g || !p) return false;
  if (s.background.image.image()) return false;
  gool::rectf b = p->bounds();
  rect bounds{int(std::floor(b.left)), int(std::floor(b.top)), int(std::ceil(b.right)), int(std::ceil(b.bottom))};
  maybe_backdrop(s, v, g, bounds, e, p);
  if (fills(s.background_color)) {
    gool::argb pixel = s.background_color.to_pixel(e);
    if (gool::pixel_alpha(pixel) != 0) {
      int depth = g->save();
      g->set_fill_color(pixel);
      g->draw_path(p, false, true);
      g->restore_to(depth);
    }
  }
  const gradient* gr = s.background_gradient;
  if (gr && gr->stops.size() > 0 && !empty(bounds)) {
    if (tool::handle<gool::gradient_brush> brush = make_gradient_brush(v, bounds, e, gr)) {
      int depth = g->save();
      g->set_fill_brush(brush);
      g->draw_path(p, false, true);
      g->restore_to(depth);
    }
  }
  return true;
}

void draw_backdrop(html::element* e, html::view* v, gool::graphics* g, rect area, const html::value_list* filters,
                   gool::path* shape) {
  if (!e || !g || empty(area)) return;
  tool::array<tool::value> items;
  if (filters) items = filters->items;
  auto graph = [v, e, items](gool::filter_graph_builder& b) { return build_filter_graph(v, e, items.as_slice(), b); };
  {
    // The pixels behind the area, read back with a margin the chain can pull from, filtered and
    // drawn back inside the element's shape.
    const int32_t reach = filter_reach(v, e, items.as_slice());
    auto sat = [](int64_t x) { return int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)); };
    const rect grown{sat(int64_t(area.left) - reach), sat(int64_t(area.top) - reach),
                     sat(int64_t(area.right) + reach), sat(int64_t(area.bottom) + reach)};
    tool::handle<gool::path> clip = shape ? tool::handle<gool::path>(shape) : box_path(v, g, area);
    if (clip && g->push_backdrop_layer(bounded_layer_box(*g, grown, reach), clip, graph)) {
      g->pop_layer();
      return;
    }
  }
  html::element* chosen = nullptr;
  html::element* last = e;
  for (html::element* p = e->parent(); p; p = p->parent()) {
    last = p;
    const html::style* ps = p->used_style(v, nullptr, 1);
    if (!ps) continue;
    if (opaque_background(*ps, p)) {
      chosen = p;
      break;
    }
    uint32_t opacity = ps->opacity_value();
    if (opacity == 0) return;
    if (opacity < 255) {
      chosen = p;
      break;
    }
    bool filtered = (ps->filter && ps->filter->items.size() > 0) || has_backdrop(*ps);
    if (filtered) {
      chosen = p;
      break;
    }
  }
  if (!chosen) chosen = last != e ? last : nullptr;
  if (!chosen) return;
  // The chosen element's content origin on this surface, from the element's own.
  const html::style* es = e->used_style(v, nullptr, 1);
  rect own = clip_box_of(e, v, es ? es->background.clip : 0);
  point origin{area.left - own.left, area.top - own.top};
  rect ev = e->content_box(v, 4), cv = chosen->content_box(v, 4);
  point at{origin.x + (cv.left - ev.left), origin.y + (cv.top - ev.top)};
  bool was = g->backdrop_pass;
  g->backdrop_pass = true;
  {
    // Only what can reach the visible part of the surface is rendered behind the element.
    const rect layer = bounded_layer_box(*g, area, filter_reach(v, e, items.as_slice()));
    scoped_layer backdrop(g, layer, graph);
    chosen->paint(v, g, at, true);
  }
  g->backdrop_pass = was;
}

void draw_fore_image(const html::style& s, html::view* v, gool::graphics* g, rect area, html::element* e) {
  if (!g) return;
  tool::handle<gool::path> p;
  rect out = area;
  std::optional<scoped_layer> clip;
  if (is_set(s.foreground.clip) && rounded_clip_path(s, v, g, area, out, p, e) && p) clip.emplace(g, p);
  paint_colour(g, s.foreground_color, area, e);
  paint_gradient(v, g, s.foreground_gradient, area, e);
  draw_image_layer(s, v, g, s.foreground, area, true, e);
}

void draw_image_layer(const html::style& s, html::view* v, gool::graphics* g, const image_layer& block, rect area,
                      bool foreground, html::element* e) {
  if (!g || empty(area)) return;
  tool::handle<gool::image> img = shown_image(s, v, e, block, foreground);
  if (!img) return;
  // The style and element the layer is drawn for are the surface's paint context meanwhile.
  element_vector_style context_style(e, s);
  struct restore_context {
    gool::graphics* g;
    html::element* e;
    const gool::vector_style* style;
    uint8_t flags[2];
    ~restore_context() {
      g->painted_element = e;
      g->painted_style = style;
      g->image_context[0] = flags[0];
      g->image_context[1] = flags[1];
    }
  } restore{g, g->painted_element, g->painted_style, {g->image_context[0], g->image_context[1]}};
  if (e) g->painted_element = e;
  g->painted_style = &context_style;

  if (block.transformation) img = img->filtered(block.transformation);
  if (!img) return;
  const rectf PF{float(area.left), float(area.top), float(area.right), float(area.bottom)};
  if (e) {
    g->image_context[0] = g->image_context[1] = 1;
    auto* anim = static_cast<gool::animated_image*>(img->interface_of(gool::animated_image::tag()));
    if (anim && anim->frame_count() > 0) {
      tool::handle<gool::image> frame = animated_frame(v, g, anim, block, foreground, e);
      if (!frame) return;
      img = frame;
    }
  }

  const int32_t attachment = is_set(block.attachment) ? block.attachment : 0;
  const int32_t repeat = is_set(block.repeat) ? block.repeat : 0;
  const int32_t mode = repeat & 0xF;
  const int32_t view_w = v ? v->client_size.x : 0, view_h = v ? v->client_size.y : 0;
  const rect view_area{0, 0, view_w - 1, view_h - 1};

  // Positioning area A and tiling area T.
  rect A = area;
  rectf T = PF;
  const int32_t clip = is_set(block.clip) ? block.clip : 0;
  html::layout_data* ld = e ? e->ldata.ptr() : nullptr;
  point content_origin{area.left, area.top};
  if (e) {
    rect own = clip_box_of(e, v, clip);
    content_origin = {area.left - own.left, area.top - own.top};
  }
  if (attachment == 1) {
    A = view_area;
  } else if (attachment == 2 && e) {
    rect c = e->content_box(v, 0);
    A = {content_origin.x + c.left, content_origin.y + c.top, content_origin.x + c.right, content_origin.y + c.bottom};
    point scroll = ld ? e->scroll_position() : point{};
    int64_t tw = int64_t(A.right) - A.left + 1, th = int64_t(A.bottom) - A.top + 1;
    if (ld && ld->extent_width > tw) tw = ld->extent_width;
    if (ld && ld->extent_height > th) th = ld->extent_height;
    float tl = float(A.left - scroll.x), tt = float(A.top - scroll.y);
    T = {tl, tt, tl + float(tw) - 1, tt + float(th) - 1};
  } else if (e && &s == e->current_style()) {
    // The element's own box; a style that is not the element's (a scroll-bar part's) is placed
    // in the area it paints.
    rect own = clip_box_of(e, v, clip);
    A = {content_origin.x + own.left, content_origin.y + own.top, content_origin.x + own.right,
         content_origin.y + own.bottom};
  }
  rect Z{tool::trunc_i32(T.left), tool::trunc_i32(T.top), tool::trunc_i32(T.right), tool::trunc_i32(T.bottom)};
  if (e && (e->tag_id() == html::tag::t_html || e->tag_id() == html::tag::t_body)) Z = view_area;
  const double zw = double(Z.right) - Z.left + 1, zh = double(Z.bottom) - Z.top + 1;
  const double pw = double(area.right) - area.left + 1, ph = double(area.bottom) - area.top + 1;

  // Size W x H.
  const point natural = img->size();
  const double iw = natural.x, ih = natural.y;
  const length_value& lw = block.size[0];
  const length_value& lh = block.size[1];
  double W = iw, H = ih;
  auto keyword = [](const length_value& l, int32_t kw) {
    return l.unit_code() == length_value::keyword && l.number() == kw;
  };
  if (given(lw) || given(lh)) {
    const bool ratio_known = iw > 0 && ih > 0;
    const double r = ih != 0 ? iw / ih : 1.0;
    const double zr = zh != 0 ? zw / zh : 0.0;
    if (keyword(lw, length_value::kw_cover) || keyword(lw, length_value::kw_contain)) {
      if (!ratio_known || zw <= 0 || zh <= 0) return;
      if (keyword(lw, length_value::kw_cover)) {
        if (r <= zr) W = zw, H = std::floor(W / r + 0.5);
        else H = zh, W = std::floor(H * r + 0.5);
      } else {
        if (r <= zr) H = zh, W = std::floor(H * r);
        else W = zw, H = std::floor(W / r);
      }
    } else {
      gool::point ppi = v ? v->pixels_per_inch() : gool::point{96, 96};
      auto measure = [&](const length_value& l, bool vertical, double& out) {
        if (keyword(l, length_value::kw_ui_scale)) {
          out = (vertical ? ih * ppi.y : iw * ppi.x) / 96.0;
        } else if (given(l) && l.unit_code() != length_value::flex) {
          pixels p(v, e, l, int32_t(pw), int32_t(ph));
          out = vertical ? p.height_pixels() : p.width_pixels();
        }
      };
      measure(lw, false, W);
      measure(lh, true, H);
      if (!given(lw)) {
        if (!ratio_known) return;
        W = H * r;
      } else if (!given(lh)) {
        if (!ratio_known) return;
        H = W / r;
      }
    }
  }
  if (repeat & repeat_keep_ratio) {
    double tw = std::trunc(double(T.right) - T.left + 1), th = std::trunc(double(T.bottom) - T.top + 1);
    if (W > 0 && H > 0) {
      double sc = std::min(tw / W, th / H);
      W *= sc, H *= sc;
    }
  }
  if (!std::isfinite(W) || !std::isfinite(H)) return;
  const int32_t Wi = tool::trunc_i32(W), Hi = tool::trunc_i32(H);
  // A zero or negative size draws nothing; the tiler would read a zero cell as the natural size.
  if (Wi < 1 || Hi < 1) return;

  // Offsets.
  const int32_t aw = A.right - A.left + 1, ah = A.bottom - A.top + 1;
  double x = 0, y = 0, x2 = 0, y2 = 0;
  auto offsets = [&](const length_value& lead, const length_value& trail, bool vertical, double& o, double& o2) {
    int32_t size = vertical ? ah : aw, image = vertical ? Hi : Wi;
    if (given(lead) && !given(trail)) {
      o = position_pixels(v, e, lead, aw, ah, Wi, Hi, vertical);
    } else if (!given(lead) && given(trail)) {
      o = double(size) - image - position_pixels(v, e, trail, aw, ah, Wi, Hi, vertical);
    } else if (given(lead) && given(trail)) {
      o = position_pixels(v, e, lead, aw, ah, Wi, Hi, vertical);
      o2 = position_pixels(v, e, trail, aw, ah, Wi, Hi, vertical);
    }
  };
  offsets(block.position[0], block.position[2], false, x, x2);
  offsets(block.position[1], block.position[3], true, y, y2);
  if (!img->is_vector()) x = std::trunc(x), y = std::trunc(y), x2 = std::trunc(x2), y2 = std::trunc(y2);
  const int32_t xi = tool::trunc_i32(x), yi = tool::trunc_i32(y), x2i = tool::trunc_i32(x2), y2i = tool::trunc_i32(y2);

  // The source cell: the image's own pixels for raster images, else the drawn size.
  rect source = img->is_bitmap() ? rect{0, 0, natural.x - 1, natural.y - 1} : rect{0, 0, Wi - 1, Hi - 1};
  const rect Ti{tool::trunc_i32(T.left), tool::trunc_i32(T.top), tool::trunc_i32(T.right), tool::trunc_i32(T.bottom)};
  rect target{0, 0, -1, -1};

  auto tile = [&](rect over, point origin) {
    if (empty(over)) return;
    // Many small tiles of a vector image: render it once at the tile size and tile the bitmap.
    rect visible = over;
    rect cb = g->clip_box();
    visible.left = std::max(visible.left, cb.left), visible.top = std::max(visible.top, cb.top);
    visible.right = std::min(visible.right, cb.right), visible.bottom = std::min(visible.bottom, cb.bottom);
    int64_t cells = empty(visible) ? 0
                                   : ((int64_t(visible.right) - visible.left) / Wi + 2) *
                                         ((int64_t(visible.bottom) - visible.top) / Hi + 2);
    tool::handle<gool::image> drawn = img;
    rect src = source;
    if (cells > max_rendered_tiles && !img->is_bitmap() && int64_t(Wi) * Hi <= max_rendered_tile_pixels) {
      tool::handle<gool::bitmap> b = img->to_bitmap(e, {Wi, Hi});
      if (!b) return;
      drawn = b.ptr();
      src = {0, 0, b->width - 1, b->height - 1};
    }
    g->draw_image_tiled(drawn, over, src, origin, {Wi, Hi});
    target = over;
  };
  auto band = [&](rect over, point origin) {
    if (empty(over)) return;
    scoped_clip c(g, area);
    g->draw_image_repeated(img, over, origin);
    target = over;
  };

  switch (mode) {
    case repeat_both:
      if (attachment == 1) {
        scoped_clip c(g, area);
        tile(A, {xi, yi});
      } else if (attachment == 2) {
        scoped_clip c(g, A);
        tile(Ti, {xi, yi});
      } else {
        tile(Ti, {xi, yi});
      }
      break;
    case repeat_none: {
      if (attachment == 1) {
        scoped_clip c(g, Z);
        target = box64(xi, yi, int64_t(xi) + Wi - 1, int64_t(yi) + Hi - 1);
        g->draw_image_in(img, {float(x), float(y), float(x + Wi - 1), float(y + Hi - 1)}, 255);
      } else {
        double l = T.left + x, t = T.top + y;
        target = {tool::trunc_i32(l), tool::trunc_i32(t), tool::trunc_i32(l + Wi - 1), tool::trunc_i32(t + Hi - 1)};
        rectf tf{float(l), float(t), float(l + Wi - 1), float(t + Hi - 1)};
        bool inside = target.left >= A.left && target.top >= A.top && target.right <= A.right && target.bottom <= A.bottom;
        if (inside) {
          g->draw_image_in(img, tf, 255);
        } else {
          scoped_clip c(g, area);
          g->draw_image_in(img, tf, 255);
        }
      }
      break;
    }
    case repeat_x:
      if (attachment == 1) band(box64(A.left, A.top, A.right, int64_t(A.top) + Hi - 1), {xi, yi});
      else band(box64(Ti.left, int64_t(Ti.top) + yi, Ti.right, int64_t(Ti.top) + yi + Hi - 1), {xi, 0});
      break;
    case repeat_y:
      if (attachment == 1) band(box64(A.left, A.top, int64_t(A.left) + Wi - 1, A.bottom), {xi, yi});
      else band(box64(int64_t(Ti.left) + xi, Ti.top, int64_t(Ti.left) + xi + Wi - 1, Ti.bottom), {0, yi});
      break;
    case repeat_stretch: {
      if (repeat & repeat_keep_ratio)
        target = box64(int64_t(Ti.left) + xi, int64_t(Ti.top) + yi, int64_t(Ti.left) + xi + Wi - 1,
                       int64_t(Ti.top) + yi + Hi - 1);
      else
        target = box64(int64_t(Ti.left) + xi, int64_t(Ti.top) + yi, int64_t(Ti.right) - x2i, int64_t(Ti.bottom) - y2i);
      if (!empty(target))
        g->draw_image_in(img, {float(target.left), float(target.top), float(target.right), float(target.bottom)}, 255);
      break;
    }
    case repeat_expand: {
      gool::expansion_params params;
      params.left = lengths::to_pixels_abs(block.position[0], 0);
      params.top = lengths::to_pixels_abs(block.position[1], 0);
      params.right = lengths::to_pixels_abs(block.position[2], 0);
      params.bottom = lengths::to_pixels_abs(block.position[3], 0);
      auto margin = [](int32_t m) { return std::clamp(m, 0, 1 << 20); };
      params.left = margin(params.left), params.top = margin(params.top);
      params.right = margin(params.right), params.bottom = margin(params.bottom);
      params.top_bottom_mode = repeat & (repeat_stretch_top | repeat_stretch_bottom) ? gool::expansion_params::stretch : 1;
      params.left_right_mode = repeat & (repeat_stretch_left | repeat_stretch_right) ? gool::expansion_params::stretch : 1;
      params.center_mode = repeat & repeat_stretch_center ? gool::expansion_params::stretch : 1;
      target = Ti;
      if (attachment == 2) {
        scoped_clip c(g, A);
        g->draw_image_expanded(img, Ti, params, rect{});
      } else {
        g->draw_image_expanded(img, Ti, params, rect{});
      }
      break;
    }
    default: break;
  }

  // The foreground image box, relative to the content origin.
  if (foreground && ld && !empty(target)) {
    rect rel{target.left - content_origin.x, target.top - content_origin.y, target.right - content_origin.x,
             target.bottom - content_origin.y};
    ld->content_image = rel;
  }
}

}  // namespace html
