// The graphics table: each function checks its arguments, turns plain numbers into the drawing
// interface's points, colours and brushes, calls one operation of the surface, image, path or
// text, and answers a result code. Handles are the objects' counting bases (tool::resource), so one
// add-reference and one release function serve images, surfaces, paths and texts. Host colours
// keep red in the low byte; the surfaces take ARGB words, so red and blue change places.
#include "api/graphics_table.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "api/slot_guard.h"
#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/brush.h"
#include "gool/graphics.h"
#include "gool/image.h"
#include "gool/image_writer.h"
#include "gool/path.h"
#include "gool/pixel_lock.h"
#include "gool/process_services.h"
#include "gool/text_layout.h"
#include "html/dom/element.h"
#include "html/layout/text_layout_block.h"
#include "html/view/view.h"
#include "pal/gfx2d/bitmap.h"
#include "tool/object_proxy.h"
#include "tool/value.h"

namespace api {

namespace {

using gool::pointf;

constexpr GRAPHICS_RESULT ok = GRAPHICS_OK, bad = GRAPHICS_BAD_PARAM, failed = GRAPHICS_FAILURE;
// The clear colour both backends read as "keep the bitmap's pixels under the drawing".
constexpr gool::argb keep_pixels = 0x00AFAFAF;

template <typename Body>
GRAPHICS_RESULT gx_guard(Body&& body) noexcept {
  return guarded_or(failed, body);
}

// ---- Handles: the address of the object's counting base

tool::resource* base_of(const void* h) { return static_cast<tool::resource*>(const_cast<void*>(h)); }
template <typename H>
H handle_of(tool::resource* r) {
  return reinterpret_cast<H>(r);
}
gool::image* image_of(HIMG h) { return static_cast<gool::image*>(base_of(h)); }
gool::graphics* gfx_of(HGFX h) { return static_cast<gool::graphics*>(base_of(h)); }
gool::path* path_of(HPATH h) { return static_cast<gool::path*>(base_of(h)); }
gool::text_layout* text_of(HTEXT h) { return static_cast<gool::text_layout*>(base_of(h)); }

// The ARGB word of a host colour: red and blue exchanged.
gool::argb argb_of(VELKIN_RGBA c) { return (c & 0xFF00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu); }

// A host coordinate kept where whole-pixel conversions stay defined (NaN as 0).
constexpr float coordinate_limit = 1e7f;
float coordinate(float v) { return v == v ? std::clamp(v, -coordinate_limit, coordinate_limit) : 0.0f; }
int source_side(uint32_t v) { return int(std::min<uint32_t>(v, uint32_t(coordinate_limit))); }

// An opacity from 0 to 1 as a byte, rounded.
uint8_t opacity_byte(float opacity) {
  if (!(opacity > 0)) return 0;
  return uint8_t(std::lround(std::min(opacity, 1.0f) * 255.0f));
}

// ---- Shared counting (slots 3, 11, 22, 50 and 4, 12, 23, 51)

GRAPHICS_RESULT object_add_ref(void* h) {
  if (!h) return bad;
  base_of(h)->add_ref();
  return ok;
}

GRAPHICS_RESULT object_release(void* h) {
  if (!h) return bad;
  base_of(h)->release();
  return ok;
}

// ---- Images

// A side the drawing layer can hold: 1 to its maximum bitmap side.
GRAPHICS_RESULT check_sides(uint32_t width, uint32_t height) {
  if (!width || !height) return bad;
  uint32_t max_side = uint32_t(pal::gfx2d::maximum_bitmap_size());
  if (width > max_side || height > max_side) return failed;
  return ok;
}

tool::handle<gool::bitmap> new_bitmap(uint32_t width, uint32_t height, bool alpha) {
  tool::handle<gool::bitmap> b(new gool::bitmap({int(width), int(height)}, alpha));
  return b->is_valid() ? b : nullptr;
}

// The host takes the first reference.
HIMG hand_out(tool::handle<gool::image> img) {
  img->add_ref();
  return handle_of<HIMG>(img.ptr());
}

GRAPHICS_RESULT image_create(HIMG* out, uint32_t width, uint32_t height, VBOOL with_alpha) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!out) return bad;
    if (GRAPHICS_RESULT r = check_sides(width, height)) return r;
    tool::handle<gool::bitmap> b = new_bitmap(width, height, with_alpha != 0);
    if (!b) return failed;
    *out = hand_out(b.ptr());
    return ok;
  });
}

GRAPHICS_RESULT image_create_from_pixmap(HIMG* out, uint32_t width, uint32_t height,
                                         VBOOL with_alpha, const uint8_t* pixels) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!out || !pixels) return bad;
    if (GRAPHICS_RESULT r = check_sides(width, height)) return r;
    tool::handle<gool::bitmap> b = new_bitmap(width, height, with_alpha != 0);
    if (!b) return failed;
    uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;  // 64 bits: no wrap at 65,536²
    {
      tool::critical_section::lock guard(gool::pixel_lock());
      if (b->pixel_count() * 4 != bytes) return failed;
      std::memcpy(b->pixels(), pixels, size_t(bytes));
      b->bump_generation();
    }
    *out = hand_out(b.ptr());
    return ok;
  });
}

GRAPHICS_RESULT image_get_info(HIMG img, uint32_t* width, uint32_t* height, VBOOL* uses_alpha) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!img || !width || !height || !uses_alpha) return bad;
    gool::point size = image_of(img)->size();
    *width = uint32_t(size.x);
    *height = uint32_t(size.y);
    *uses_alpha = image_of(img)->has_alpha() ? 1 : 0;
    return ok;
  });
}

GRAPHICS_RESULT image_clear(HIMG img, VELKIN_RGBA color) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!img) return bad;
    image_of(img)->fill(argb_of(color));
    return ok;
  });
}

GRAPHICS_RESULT image_load(const uint8_t* bytes, uint32_t length, HIMG* out) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!out || !bytes) return bad;
    tool::handle<gool::image> img = gool::image::create_from_bytes(tool::bytes(bytes, length), tool::chars());
    if (!img) return failed;
    *out = hand_out(img);
    return ok;
  });
}

GRAPHICS_RESULT image_save(HIMG img, IMAGE_WRITE_FUNCTION writer, void* param, uint32_t encoding,
                           uint32_t quality) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!img || !writer) return bad;
    gool::image* picture = image_of(img);
    if (encoding == IMAGE_RAW) {
      // The pixels row by row, 4 x width x height bytes, as the bitmap holds them.
      gool::point size = picture->size();
      tool::handle<gool::bitmap> b = picture->to_bitmap(nullptr, size);
      if (!b || !b->is_valid()) return failed;
      tool::array<gool::argb> copy;
      {
        tool::critical_section::lock guard(gool::pixel_lock());
        copy.append(b->pixels(), b->pixel_count());
      }
      writer(param, reinterpret_cast<const uint8_t*>(copy.head()), uint32_t(copy.size() * 4));
      return ok;
    }
    int format = encoding == IMAGE_PNG ? gool::format_png
                 : encoding == IMAGE_JPEG ? gool::format_jpeg
                 : encoding == IMAGE_WEBP ? gool::format_webp
                                          : -1;
    if (format < 0) return bad;
    tool::array<tool::byte> encoded;
    if (!gool::save_image(*picture, encoded, format, int(std::min(quality, 100u)))) return failed;
    writer(param, encoded.head(), uint32_t(encoded.size()));
    return ok;
  });
}

VELKIN_RGBA rgba(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  auto byte = [](uint32_t v) { return std::min(v, 255u); };
  return byte(red) | byte(green) << 8 | byte(blue) << 16 | byte(alpha) << 24;
}

GRAPHICS_RESULT unsupported() { return GRAPHICS_NOT_DRAWABLE; }

// ---- Shapes

gool::rectf corners(float x1, float y1, float x2, float y2) {
  return gool::rectf(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

GRAPHICS_RESULT gfx_line(HGFX gfx, float x1, float y1, float x2, float y2) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!gfx) return bad;
    gfx_of(gfx)->draw_line({x1, y1}, {x2, y2});
    return ok;
  });
}

GRAPHICS_RESULT gfx_rectangle(HGFX gfx, float x1, float y1, float x2, float y2) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!gfx) return bad;
    gool::rectf r = corners(x1, y1, x2, y2);
    gfx_of(gfx)->rectangle({r.left, r.top}, {r.right - r.left, r.bottom - r.top}, true, true);
    return ok;
  });
}

GRAPHICS_RESULT gfx_rounded_rectangle(HGFX gfx, float x1, float y1, float x2, float y2,
                                      const float* radii8) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!gfx || !radii8) return bad;
    gool::rectf r = corners(x1, y1, x2, y2);
    gfx_of(gfx)->rounded_rectangle({r.left, r.top}, {r.right - r.left, r.bottom - r.top},
                                   {radii8[0], radii8[1]}, {radii8[2], radii8[3]},
                                   {radii8[4], radii8[5]}, {radii8[6], radii8[7]}, true, true);
    return ok;
  });
}

GRAPHICS_RESULT gfx_ellipse(HGFX gfx, float x, float y, float rx, float ry) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!gfx) return bad;
    gfx_of(gfx)->ellipse({x, y}, {rx, ry}, true, true);
    return ok;
  });
}

GRAPHICS_RESULT gfx_arc(HGFX gfx, float x, float y, float rx, float ry, float start, float sweep) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!gfx) return bad;
    gfx_of(gfx)->arc({x, y}, {rx, ry}, start, sweep, true, true);
    return ok;
  });
}

GRAPHICS_RESULT gfx_star(HGFX gfx, float x, float y, float r1, float r2, float start, uint32_t rays) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!gfx || rays == 0 || rays > 0xFFFF) return bad;
    // The surface's star begins with its second radius pair: r1 (outer) at the start angle.
    gfx_of(gfx)->star({x, y}, {r2, r2}, {r1, r1}, start, int(rays), true, true);
    return ok;
  });
}

// A path through the points from the application's path factory (the surface's without one).
tool::handle<gool::path> path_through(gool::graphics* g, const float* points, uint32_t count, bool closed) {
  gool::application* app = gool::process_application();
  tool::handle<gool::path> p = app ? app->create_path() : nullptr;
  if (!p) p = g->create_path();
  if (!p) return nullptr;
  p->move_to({points[0], points[1]}, false);
  for (uint32_t i = 1; i < count; ++i) p->line_to({points[2 * i], points[2 * i + 1]}, false);
  if (closed) p->close();
  return p;
}

GRAPHICS_RESULT draw_points(HGFX gfx, const float* points, uint32_t count, bool polygon) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!gfx || !points || count == 0) return bad;
    tool::handle<gool::path> p = path_through(gfx_of(gfx), points, count, polygon);
    if (!p) return failed;
    gfx_of(gfx)->draw_path(p, true, polygon);
    return ok;
  });
}

GRAPHICS_RESULT gfx_polygon(HGFX gfx, const float* points, uint32_t count) {
  return draw_points(gfx, points, count, true);
}
GRAPHICS_RESULT gfx_polyline(HGFX gfx, const float* points, uint32_t count) {
  return draw_points(gfx, points, count, false);
}

// ---- Paths

GRAPHICS_RESULT path_create(HPATH* out) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!out) return bad;
    gool::application* app = gool::process_application();
    tool::handle<gool::path> p = app ? app->create_path() : nullptr;
    if (!p) return failed;
    p->add_ref();
    *out = handle_of<HPATH>(p.ptr());
    return ok;
  });
}

template <typename Step>
GRAPHICS_RESULT on_path(HPATH path, Step&& step) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!path) return bad;
    step(*path_of(path));
    return ok;
  });
}

GRAPHICS_RESULT path_move_to(HPATH path, float x, float y, VBOOL relative) {
  return on_path(path, [&](gool::path& p) { p.move_to({x, y}, relative != 0); });
}
GRAPHICS_RESULT path_line_to(HPATH path, float x, float y, VBOOL relative) {
  return on_path(path, [&](gool::path& p) { p.line_to({x, y}, relative != 0); });
}
GRAPHICS_RESULT path_arc_to(HPATH path, float x, float y, float angle, float rx, float ry,
                            VBOOL large_arc, VBOOL clockwise, VBOOL relative) {
  return on_path(path, [&](gool::path& p) {
    p.svg_arc_to({x, y}, {rx, ry}, angle, large_arc != 0, clockwise != 0, relative != 0);
  });
}
GRAPHICS_RESULT path_quadratic_curve_to(HPATH path, float xc, float yc, float x, float y,
                                        VBOOL relative) {
  return on_path(path, [&](gool::path& p) { p.quadratic_to({x, y}, {xc, yc}, relative != 0); });
}
GRAPHICS_RESULT path_bezier_curve_to(HPATH path, float xc1, float yc1, float xc2, float yc2,
                                     float x, float y, VBOOL relative) {
  return on_path(path, [&](gool::path& p) { p.cubic_to({x, y}, {xc1, yc1}, {xc2, yc2}, relative != 0); });
}
GRAPHICS_RESULT path_close_path(HPATH path) {
  return on_path(path, [](gool::path& p) { p.close(); });
}

GRAPHICS_RESULT gfx_draw_path(HGFX gfx, HPATH path, uint32_t mode) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!gfx || !path) return bad;
    gfx_of(gfx)->draw_path(path_of(path), (mode & 2) != 0, (mode & 1) != 0);
    return ok;
  });
}

// ---- Transformation and state

template <typename Step>
GRAPHICS_RESULT on_gfx(HGFX gfx, Step&& step) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!gfx) return bad;
    step(*gfx_of(gfx));
    return ok;
  });
}

GRAPHICS_RESULT gfx_rotate(HGFX gfx, float angle, const float* cx, const float* cy) {
  return on_gfx(gfx, [&](gool::graphics& g) {
    g.rotate(angle, cx && cy ? pointf{*cx, *cy} : pointf{0, 0});
  });
}
GRAPHICS_RESULT gfx_translate(HGFX gfx, float dx, float dy) {
  return on_gfx(gfx, [&](gool::graphics& g) { g.translate({dx, dy}); });
}
GRAPHICS_RESULT gfx_scale(HGFX gfx, float sx, float sy) {
  return on_gfx(gfx, [&](gool::graphics& g) { g.scale({sx, sy}, {0, 0}); });
}
GRAPHICS_RESULT gfx_skew(HGFX gfx, float sx, float sy) {
  return on_gfx(gfx, [&](gool::graphics& g) { g.skew({sx, sy}, {0, 0}); });
}
GRAPHICS_RESULT gfx_transform(HGFX gfx, float m11, float m12, float m21, float m22, float dx, float dy) {
  return on_gfx(gfx, [&](gool::graphics& g) { g.transform_by(gool::affine{m11, m12, m21, m22, dx, dy}); });
}
GRAPHICS_RESULT gfx_state_save(HGFX gfx) {
  return on_gfx(gfx, [](gool::graphics& g) { g.save(); });
}
GRAPHICS_RESULT gfx_state_restore(HGFX gfx) {
  return on_gfx(gfx, [](gool::graphics& g) { g.restore(); });
}

// ---- Lines and brushes

GRAPHICS_RESULT gfx_line_width(HGFX gfx, float width) {
  return on_gfx(gfx, [&](gool::graphics& g) { g.set_stroke_width(width); });
}
GRAPHICS_RESULT gfx_line_join(HGFX gfx, uint32_t join) {
  if (join > JOIN_ROUND) return bad;
  return on_gfx(gfx, [&](gool::graphics& g) { g.set_line_join(int(join), 10.0f); });
}
GRAPHICS_RESULT gfx_line_cap(HGFX gfx, uint32_t cap) {
  if (cap > CAP_ROUND) return bad;
  return on_gfx(gfx, [&](gool::graphics& g) { g.set_line_cap(int(cap)); });
}
GRAPHICS_RESULT gfx_line_color(HGFX gfx, VELKIN_RGBA color) {
  return on_gfx(gfx, [&](gool::graphics& g) { g.set_stroke_color(argb_of(color)); });
}
GRAPHICS_RESULT gfx_fill_color(HGFX gfx, VELKIN_RGBA color) {
  return on_gfx(gfx, [&](gool::graphics& g) { g.set_fill_color(argb_of(color)); });
}
GRAPHICS_RESULT gfx_fill_mode(HGFX gfx, VBOOL even_odd) {
  return on_gfx(gfx, [&](gool::graphics& g) { g.set_fill_even_odd(even_odd != 0); });
}

// The stops in their order, colours exchanged, offsets kept.
void add_stops(gool::gradient_brush& b, const VELKIN_COLOR_STOP* stops, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) b.add_stop(argb_of(stops[i].color), stops[i].offset);
}

GRAPHICS_RESULT linear_gradient(HGFX gfx, float x1, float y1, float x2, float y2,
                                const VELKIN_COLOR_STOP* stops, uint32_t count, bool fill) {
  if (!stops && count) return bad;
  return on_gfx(gfx, [&](gool::graphics& g) {
    tool::handle<gool::linear_brush> b(new gool::linear_brush());
    b->start = {x1, y1};
    b->end = {x2, y2};
    add_stops(*b, stops, count);
    if (fill)
      g.set_fill_linear(*b);
    else
      g.set_stroke_linear(*b);
  });
}

GRAPHICS_RESULT radial_gradient(HGFX gfx, float x, float y, float rx, float ry,
                                const VELKIN_COLOR_STOP* stops, uint32_t count, bool fill) {
  if (!stops && count) return bad;
  return on_gfx(gfx, [&](gool::graphics& g) {
    tool::handle<gool::radial_brush> b(new gool::radial_brush());
    b->center = {x, y};
    b->radii = {rx, ry};
    add_stops(*b, stops, count);
    if (fill)
      g.set_fill_radial(*b);
    else
      g.set_stroke_radial(*b);
  });
}

GRAPHICS_RESULT gfx_line_gradient_linear(HGFX gfx, float x1, float y1, float x2, float y2,
                                         const VELKIN_COLOR_STOP* stops, uint32_t count) {
  return linear_gradient(gfx, x1, y1, x2, y2, stops, count, false);
}
GRAPHICS_RESULT gfx_fill_gradient_linear(HGFX gfx, float x1, float y1, float x2, float y2,
                                         const VELKIN_COLOR_STOP* stops, uint32_t count) {
  return linear_gradient(gfx, x1, y1, x2, y2, stops, count, true);
}
GRAPHICS_RESULT gfx_line_gradient_radial(HGFX gfx, float x, float y, float rx, float ry,
                                         const VELKIN_COLOR_STOP* stops, uint32_t count) {
  return radial_gradient(gfx, x, y, rx, ry, stops, count, false);
}
GRAPHICS_RESULT gfx_fill_gradient_radial(HGFX gfx, float x, float y, float rx, float ry,
                                         const VELKIN_COLOR_STOP* stops, uint32_t count) {
  return radial_gradient(gfx, x, y, rx, ry, stops, count, true);
}

// ---- Formatted text

html::element* element_of(HELEMENT he) { return reinterpret_cast<html::element*>(he); }

// A text made by the element's view and attached under the element, with a class or a style.
GRAPHICS_RESULT make_text(HTEXT* out, const VWCHAR* text, uint32_t length, HELEMENT he,
                          tool::wchars classes, tool::wchars style) {
  html::element* e = element_of(he);
  html::view* v = e->view();
  if (!v) return failed;
  tool::handle<html::text_layout_block> t =
      html::text_layout_block::create(v, tool::wchars(text, text ? length : 0));
  if (!t) return failed;
  t->set_class(e, classes);
  if (style.length) t->set_style_attr(style);
  t->add_ref();
  *out = handle_of<HTEXT>(t.ptr());
  return ok;
}

GRAPHICS_RESULT text_create_for_element(HTEXT* out, const VWCHAR* text, uint32_t length,
                                        HELEMENT element, const VWCHAR* class_name) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!out || !element || (!text && length)) return bad;
    return make_text(out, text, length, element, class_name ? tool::wchars(class_name) : tool::wchars(),
                     tool::wchars());
  });
}

GRAPHICS_RESULT text_create_for_element_and_style(HTEXT* out, const VWCHAR* text, uint32_t length,
                                                  HELEMENT element, const VWCHAR* style,
                                                  uint32_t style_length) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!out || !element || !style || !style_length || (!text && length)) return bad;
    return make_text(out, text, length, element, tool::wchars(), tool::wchars(style, style_length));
  });
}

html::text_layout_block* block_of(HTEXT text) {
  return dynamic_cast<html::text_layout_block*>(text_of(text));
}

GRAPHICS_RESULT text_get_metrics(HTEXT text, float* min_width, float* max_width, float* height,
                                 float* ascent, float* descent, uint32_t* lines) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!text) return bad;
    html::text_layout_block* t = block_of(text);
    if (!t) return bad;
    bool laid_out = t->ensure_layout();
    html::element* b = t->block();
    float h = t->content_height(), baseline = t->first_line_baseline();
    if (min_width) *min_width = laid_out ? float(b->min_content_width()) : 0;
    if (max_width) *max_width = laid_out ? float(b->max_content_width()) : 0;
    if (height) *height = h;
    if (ascent) *ascent = baseline;
    if (descent) *descent = h - baseline;
    if (lines) *lines = uint32_t(t->line_count());
    return ok;
  });
}

GRAPHICS_RESULT text_set_box(HTEXT text, float width, float height) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!text) return bad;
    html::text_layout_block* t = block_of(text);
    if (!t) return bad;
    t->set_width(int32_t(std::lround(std::max(0.0f, coordinate(width)))));
    t->set_height(int32_t(std::lround(std::max(0.0f, coordinate(height)))));
    return ok;
  });
}

GRAPHICS_RESULT gfx_draw_text(HGFX gfx, HTEXT text, float x, float y, uint32_t position) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!gfx || !text || position > 9) return bad;
    gool::text_layout* layout = text_of(text);
    pointf box{0, 0};
    if (html::text_layout_block* t = block_of(text)) box = t->box_size();
    // The keypad point of the box that lies at (x, y); 0 keeps the top-left corner there.
    float dx = 0, dy = 0;
    if (position) {
      int column = int(position - 1) % 3, row = int(position - 1) / 3;  // row 0 bottom, 2 top
      dx = -box.x * float(column) / 2;
      dy = -box.y * float(2 - row) / 2;
    }
    gfx_of(gfx)->draw_text_layout(*layout, {x + dx, y + dy}, 0);
    return ok;
  });
}

// ---- Images on surfaces, coordinates and clips

GRAPHICS_RESULT gfx_draw_image(HGFX gfx, HIMG img, float x, float y, const float* width,
                               const float* height, const uint32_t* ix, const uint32_t* iy,
                               const uint32_t* iw, const uint32_t* ih, const float* opacity) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!gfx || !img) return bad;
    gool::image* picture = image_of(img);
    gool::point size = picture->size();
    gool::rect source(0, 0, size.x - 1, size.y - 1);
    if (ix && iy && iw && ih)
      source = gool::rect(gool::point(source_side(*ix), source_side(*iy)),
                          gool::point(source_side(*iw), source_side(*ih)));
    pointf extent = width && height ? pointf{coordinate(*width), coordinate(*height)}
                                    : pointf{float(source.width()), float(source.height())};
    gool::rectf destination(pointf{coordinate(x), coordinate(y)}, extent);
    uint8_t alpha = opacity ? opacity_byte(*opacity) : 255;
    gfx_of(gfx)->draw_image_part_f(picture, destination, source, alpha);
    return ok;
  });
}

GRAPHICS_RESULT convert(HGFX gfx, float* x, float* y, bool to_screen) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!gfx || !x) return bad;
    gool::graphics* g = gfx_of(gfx);
    if (y) {
      pointf p = to_screen ? g->world_to_screen({*x, *y}) : g->screen_to_world({*x, *y});
      *x = p.x;
      *y = p.y;
    } else {
      *x = to_screen ? g->world_to_screen_length(*x) : g->screen_to_world_length(*x);
    }
    return ok;
  });
}

GRAPHICS_RESULT gfx_world_to_screen(HGFX gfx, float* x, float* y) { return convert(gfx, x, y, true); }
GRAPHICS_RESULT gfx_screen_to_world(HGFX gfx, float* x, float* y) { return convert(gfx, x, y, false); }

GRAPHICS_RESULT gfx_push_clip_box(HGFX gfx, float x1, float y1, float x2, float y2, float opacity) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    uint8_t alpha = opacity_byte(opacity);
    if (!gfx || alpha == 0 || !(x2 >= x1) || !(y2 >= y1)) return bad;
    gool::rect box(int(std::floor(coordinate(x1))), int(std::floor(coordinate(y1))),
                   int(std::ceil(coordinate(x2))) - 1, int(std::ceil(coordinate(y2))) - 1);
    gfx_of(gfx)->push_layer(box, alpha, nullptr);
    return ok;
  });
}

GRAPHICS_RESULT gfx_push_clip_path(HGFX gfx, HPATH path, float opacity) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    uint8_t alpha = opacity_byte(opacity);
    if (!gfx || !path || alpha == 0) return bad;
    gfx_of(gfx)->push_path_layer(path_of(path), alpha);
    return ok;
  });
}

GRAPHICS_RESULT gfx_pop_clip(HGFX gfx) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!gfx || gfx_of(gfx)->layer_depth() <= 0) return bad;  // nothing pushed: nothing to pop
    gfx_of(gfx)->pop_layer();
    return ok;
  });
}

GRAPHICS_RESULT image_paint(HIMG img, IMAGE_PAINT_FUNCTION painter, void* param) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!img || !painter) return bad;
    gool::image* picture = image_of(img);
    if (!picture->is_bitmap() || !picture->is_valid()) return GRAPHICS_NOT_DRAWABLE;
    auto* target = static_cast<gool::bitmap*>(picture);
    gool::application* app = gool::process_application();
    tool::handle<gool::graphics> g = app ? app->create_bitmap_bits_graphics(target, keep_pixels, true) : nullptr;
    if (!g) return GRAPHICS_NO_SURFACE;
    int depth = g->layer_depth();
    gool::point size = target->size();
    painter(param, handle_of<HGFX>(g.ptr()), uint32_t(size.x), uint32_t(size.y));
    while (g->layer_depth() > depth) g->pop_layer();  // what the painter left open
    g = nullptr;  // the last release writes the drawing back into the pixels
    return ok;
  });
}

// ---- Values

GRAPHICS_RESULT wrap(const void* object, VALUE* out) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!object || !out) return bad;
    *reinterpret_cast<tool::value*>(out) = tool::value::make_resource(base_of(object));
    return ok;
  });
}

GRAPHICS_RESULT value_wrap_gfx(HGFX gfx, VALUE* out) { return wrap(gfx, out); }
GRAPHICS_RESULT value_wrap_image(HIMG img, VALUE* out) { return wrap(img, out); }
GRAPHICS_RESULT value_wrap_path(HPATH path, VALUE* out) { return wrap(path, out); }
GRAPHICS_RESULT value_wrap_text(HTEXT text, VALUE* out) { return wrap(text, out); }

// The object of the kind T a value holds, without a reference: a resource of that kind, or the
// native object a script object (units 1) wraps; null for anything else.
template <typename T, typename H>
GRAPHICS_RESULT unwrap(const VALUE* v, H* out) {
  return gx_guard([&]() -> GRAPHICS_RESULT {
    if (!v || !out) return bad;
    const tool::value& x = *reinterpret_cast<const tool::value*>(v);
    *out = nullptr;
    if (x.is_resource()) {
      if (T* object = dynamic_cast<T*>(x.get_resource())) *out = handle_of<H>(object);
    } else if (x.is_object() && x.units() == 1) {
      void* native = nullptr;
      if (x.get_object()->get_native_ptr(&native)) *out = reinterpret_cast<H>(native);
    }
    return ok;
  });
}

GRAPHICS_RESULT value_unwrap_gfx(const VALUE* v, HGFX* out) { return unwrap<gool::graphics>(v, out); }
GRAPHICS_RESULT value_unwrap_image(const VALUE* v, HIMG* out) { return unwrap<gool::image>(v, out); }
GRAPHICS_RESULT value_unwrap_path(const VALUE* v, HPATH* out) { return unwrap<gool::path>(v, out); }
GRAPHICS_RESULT value_unwrap_text(const VALUE* v, HTEXT* out) { return unwrap<gool::text_layout>(v, out); }

// The surfaces here draw into their cairo targets as each call is made: nothing stays queued, so
// a flush has only the handle to check.
GRAPHICS_RESULT gfx_flush(HGFX gfx) { return gfx ? ok : bad; }

template <typename Slot>
Slot shared(GRAPHICS_RESULT (*fn)(void*)) {
  return reinterpret_cast<Slot>(fn);
}

const VelkinGraphicsApi table = [] {
  VelkinGraphicsApi t{};
  t.image_create = image_create;
  t.image_create_from_pixmap = image_create_from_pixmap;
  t.image_add_ref = shared<decltype(t.image_add_ref)>(object_add_ref);
  t.image_release = shared<decltype(t.image_release)>(object_release);
  t.image_get_info = image_get_info;
  t.image_clear = image_clear;
  t.image_load = image_load;
  t.image_save = image_save;
  t.rgba = rgba;
  t.reserved_10 = unsupported;
  t.gfx_add_ref = shared<decltype(t.gfx_add_ref)>(object_add_ref);
  t.gfx_release = shared<decltype(t.gfx_release)>(object_release);
  t.gfx_line = gfx_line;
  t.gfx_rectangle = gfx_rectangle;
  t.gfx_rounded_rectangle = gfx_rounded_rectangle;
  t.gfx_ellipse = gfx_ellipse;
  t.gfx_arc = gfx_arc;
  t.gfx_star = gfx_star;
  t.gfx_polygon = gfx_polygon;
  t.gfx_polyline = gfx_polyline;
  t.path_create = path_create;
  t.path_add_ref = shared<decltype(t.path_add_ref)>(object_add_ref);
  t.path_release = shared<decltype(t.path_release)>(object_release);
  t.path_move_to = path_move_to;
  t.path_line_to = path_line_to;
  t.path_arc_to = path_arc_to;
  t.path_quadratic_curve_to = path_quadratic_curve_to;
  t.path_bezier_curve_to = path_bezier_curve_to;
  t.path_close_path = path_close_path;
  t.gfx_draw_path = gfx_draw_path;
  t.gfx_rotate = gfx_rotate;
  t.gfx_translate = gfx_translate;
  t.gfx_scale = gfx_scale;
  t.gfx_skew = gfx_skew;
  t.gfx_transform = gfx_transform;
  t.gfx_state_save = gfx_state_save;
  t.gfx_state_restore = gfx_state_restore;
  t.gfx_line_width = gfx_line_width;
  t.gfx_line_join = gfx_line_join;
  t.gfx_line_cap = gfx_line_cap;
  t.gfx_line_color = gfx_line_color;
  t.gfx_fill_color = gfx_fill_color;
  t.gfx_line_gradient_linear = gfx_line_gradient_linear;
  t.gfx_fill_gradient_linear = gfx_fill_gradient_linear;
  t.gfx_line_gradient_radial = gfx_line_gradient_radial;
  t.gfx_fill_gradient_radial = gfx_fill_gradient_radial;
  t.gfx_fill_mode = gfx_fill_mode;
  t.text_create_for_element = text_create_for_element;
  t.text_create_for_element_and_style = text_create_for_element_and_style;
  t.text_add_ref = shared<decltype(t.text_add_ref)>(object_add_ref);
  t.text_release = shared<decltype(t.text_release)>(object_release);
  t.text_get_metrics = text_get_metrics;
  t.text_set_box = text_set_box;
  t.gfx_draw_text = gfx_draw_text;
  t.gfx_draw_image = gfx_draw_image;
  t.gfx_world_to_screen = gfx_world_to_screen;
  t.gfx_screen_to_world = gfx_screen_to_world;
  t.gfx_push_clip_box = gfx_push_clip_box;
  t.gfx_push_clip_path = gfx_push_clip_path;
  t.gfx_pop_clip = gfx_pop_clip;
  t.image_paint = image_paint;
  t.value_wrap_gfx = value_wrap_gfx;
  t.value_wrap_image = value_wrap_image;
  t.value_wrap_path = value_wrap_path;
  t.value_wrap_text = value_wrap_text;
  t.value_unwrap_gfx = value_unwrap_gfx;
  t.value_unwrap_image = value_unwrap_image;
  t.value_unwrap_path = value_unwrap_path;
  t.value_unwrap_text = value_unwrap_text;
  t.gfx_flush = gfx_flush;
  return t;
}();

}  // namespace

const VelkinGraphicsApi* graphics_api() { return &table; }

}  // namespace api
