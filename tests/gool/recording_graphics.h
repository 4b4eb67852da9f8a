// A drawing surface for tests: records every call as a line of text and paints fill_rect and
// render_image into its own pixels (nearest neighbour, inside the clip box). Paths record their
// commands the same way.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/brush.h"
#include "gool/graphics.h"
#include "gool/path.h"

namespace gool_test {

using gool::argb;
using gool::point;
using gool::pointf;
using gool::rect;
using gool::rectf;

// Numbers as the call lines show them: %g with up to 6 significant digits; noise prints as 0.
inline std::string num(double v) {
  if (std::fabs(v) < 5e-5) v = 0;
  char b[32];
  std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}
inline std::string pt(pointf p) { return num(p.x) + "," + num(p.y); }
inline std::string hex(argb c) {
  char b[16];
  std::snprintf(b, sizeof b, "%08x", c);
  return b;
}
inline std::string box(rect r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
         " " + std::to_string(r.bottom);
}
inline std::string boxf(rectf r) {
  return num(r.left) + " " + num(r.top) + " " + num(r.right) + " " + num(r.bottom);
}

class recording_path : public gool::path {
 public:
  std::vector<std::string> ops;
  // Every point the path was given, for bounds.
  std::vector<pointf> points;

  bool contains(pointf p) override {
    rectf b = bounds();
    return p.x >= b.left && p.x < b.right + 1 && p.y >= b.top && p.y < b.bottom + 1;
  }
  void reset() override {
    ops.push_back("reset");
    points.clear();
    open = false;
  }
  void end() override {
    ops.push_back("end");
    open = false;
  }
  void begin_figure(pointf p, bool filled) override {
    ops.push_back("begin " + pt(p) + (filled ? " filled" : ""));
    at(p);
    open = true;
  }
  void move_to(pointf p, bool relative) override {
    if (relative) p = p + cur;
    ops.push_back("move " + pt(p));
    at(p);
    open = true;
  }
  void line_to(pointf p, bool relative) override {
    if (relative) p = p + cur;
    ops.push_back("line " + pt(p));
    at(p);
    open = true;
  }
  void arc_by_angles(pointf c, pointf r, float start, float sweep) override {
    ops.push_back("arc " + pt(c) + " " + pt(r) + " " + num(start) + " " + num(sweep));
    at({c.x + std::cos(start + sweep) * r.x, c.y + std::sin(start + sweep) * r.y});
  }
  void quadratic_to(pointf e, pointf c, bool relative) override {
    if (relative) {
      e = e + cur;
      c = c + cur;
    }
    ops.push_back("quad " + pt(e) + " " + pt(c));
    at(e);
  }
  void cubic_to(pointf e, pointf c1, pointf c2, bool relative) override {
    if (relative) {
      e = e + cur;
      c1 = c1 + cur;
      c2 = c2 + cur;
    }
    ops.push_back("cubic " + pt(e) + " " + pt(c1) + " " + pt(c2));
    at(e);
  }
  void set_even_odd(bool on) override { ops.push_back(on ? "even-odd" : "non-zero"); }
  void close() override {
    ops.push_back("close");
    open = false;
  }
  bool no_open_figure() const override { return !open; }
  rectf bounds() override {
    if (points.empty()) return rectf(0, 0, -1, -1);
    rectf b(points[0].x, points[0].y, points[0].x, points[0].y);
    for (pointf p : points) {
      b.left = std::min(b.left, p.x);
      b.top = std::min(b.top, p.y);
      b.right = std::max(b.right, p.x);
      b.bottom = std::max(b.bottom, p.y);
    }
    return rectf(b.left, b.top, b.right - 1, b.bottom - 1);
  }
  void set_current_point(pointf p) override { cur = p; }
  pointf current_point() const override { return cur; }

 private:
  void at(pointf p) {
    cur = p;
    points.push_back(p);
  }
  pointf cur;
  bool open = false;
};

class recording_graphics : public gool::graphics {
 public:
  std::vector<std::string> calls;
  int width, height;
  std::vector<argb> pixels;  // premultiplied, rows top to bottom

  recording_graphics(int w, int h, bool transparent_surface = false)
      : graphics(transparent_surface), width(w), height(h), pixels(size_t(w) * size_t(h), 0) {
    clip = rect(0, 0, w - 1, h - 1);
  }

  // The calls recorded since the last take; the record starts again empty.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }

  argb pixel(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

  // The drawing state a concrete surface keeps.
  struct state {
    argb fill = 0, stroke = 0;
    bool even_odd = false;
    float stroke_width = 1;
    int cap = 0, join = 0, dash = 0;
    float miter = 4;
    gool::affine matrix;
  };
  state st;
  std::vector<state> saved;
  int layers = 0;
  int rendering = 0;
  bool antialias = true;
  point origin_offset;
  // Lets tests report the surface as transformed.
  bool transformed = false;

  bool fill_rect_gradient(const gool::gradient_brush& b, rect r) override {
    rec("fill_rect_gradient " + std::to_string(b.kind()) + " " + box(r));
    return b.kind() == gool::brush::linear_kind || b.kind() == gool::brush::radial_kind;
  }
  void fill_path_image(gool::image*, gool::path*) override { rec("fill_path_image"); }
  bool fill_path(argb c, gool::path*) override {
    rec("fill_path " + hex(c));
    return true;
  }
  bool fill_rounded_rect(argb c, rect r, pointf radii) override {
    rec("fill_rounded_rect " + hex(c) + " " + box(r) + " " + pt(radii));
    return true;
  }
  bool fill_rect(argb c, rect r) override {
    rec("fill_rect " + hex(c) + " " + box(r));
    paint_rect(gool::premultiply(c), r);
    return true;
  }
  bool stroke_path(gool::path*, argb c, float w) override {
    rec("stroke_path " + hex(c) + " " + num(w));
    return true;
  }
  void draw_v_dashes(rect r, argb c, int, int, int*) override {
    rec("v_dashes " + box(r) + " " + hex(c));
  }
  void draw_h_dashes(rect r, argb c, int, int, int*) override {
    rec("h_dashes " + box(r) + " " + hex(c));
  }
  void draw_line(pointf a, pointf b) override { rec("line " + pt(a) + " " + pt(b)); }
  bool draw_line_colored(point a, point b, argb c, int w) override {
    rec("line_colored " + pt(pointf(float(a.x), float(a.y))) + " " +
        pt(pointf(float(b.x), float(b.y))) + " " + hex(c) + " " + std::to_string(w));
    return true;
  }
  tool::handle<gool::path> create_path() override { return new recording_path(); }
  gool::application* application() override { return nullptr; }
  point set_offset(point o) override {
    rec("set_offset " + std::to_string(o.x) + "," + std::to_string(o.y));
    point old = origin_offset;
    const int dx = o.x - old.x, dy = o.y - old.y;
    clip = rect(clip.left - dx, clip.top - dy, clip.right - dx, clip.bottom - dy);
    origin_offset = o;
    return old;
  }
  bool is_transformed() const override { return transformed; }
  bool set_antialias(bool on) override {
    bool old = antialias;
    antialias = on;
    return old;
  }
  int image_rendering() const override { return rendering; }
  void set_image_rendering(int m) override { rendering = m; }
  int save() override {
    rec("save");
    saved.push_back(st);
    return int(saved.size()) - 1;
  }
  bool restore() override {
    if (saved.empty()) return false;
    rec("restore");
    st = saved.back();
    saved.pop_back();
    return true;
  }
  void restore_to(int depth) override {
    while (int(saved.size()) > depth) restore();
  }
  void push_path_layer(gool::path*, uint8_t o) override {
    rec("push_path_layer " + std::to_string(o));
    ++layers;
  }
  void push_layer(rect r, uint8_t o, filter_builder) override {
    rec("push_layer " + box(r) + " " + std::to_string(o));
    ++layers;
  }
  // Read-back layers only when a test asks for them (the surface has no pixels).
  bool reads_back = false;
  bool push_backdrop_layer(rect r, gool::path* shape, filter_builder f) override {
    if (!reads_back || !f) return false;
    rec("push_backdrop_layer " + box(r) + (shape ? " shaped" : ""));
    ++layers;
    return true;
  }
  void pop_layer() override {
    if (!layers) return;
    rec("pop_layer");
    --layers;
  }
  int layer_depth() const override { return layers; }
  void set_line_cap(int c) override {
    rec("line_cap " + std::to_string(c));
    st.cap = c;
  }
  int line_cap() const override { return st.cap; }
  void set_line_join(int j, float m) override {
    rec("line_join " + std::to_string(j) + " " + num(m));
    st.join = j;
    st.miter = m;
  }
  int line_join() const override { return st.join; }
  int dash_style() const override { return st.dash; }
  void set_dash_style(int s) override {
    rec("dash_style " + std::to_string(s));
    st.dash = s;
  }
  void set_fill_image(gool::image*) override { rec("fill_image"); }
  void set_fill_radial(const gool::radial_brush&) override { rec("fill_radial"); }
  void set_fill_linear(const gool::linear_brush&) override { rec("fill_linear"); }
  void set_fill_color(argb c) override {
    rec("fill_color " + hex(c));
    st.fill = c;
  }
  void set_fill_even_odd(bool on) override { st.even_odd = on; }
  void set_stroke_radial(const gool::radial_brush&) override { rec("stroke_radial"); }
  void set_stroke_linear(const gool::linear_brush&) override { rec("stroke_linear"); }
  void set_stroke_color(argb c) override {
    rec("stroke_color " + hex(c));
    st.stroke = c;
  }
  void set_stroke_width(float w) override {
    rec("stroke_width " + num(w));
    st.stroke_width = w;
  }
  void ellipse(pointf c, pointf r, bool s, bool f) override {
    rec("ellipse " + pt(c) + " " + pt(r) + flags(s, f));
  }
  void rectangle(pointf o, pointf sz, bool s, bool f) override {
    rec("rectangle " + pt(o) + " " + pt(sz) + flags(s, f));
  }
  void polygon(tool::slice<pointf> p, bool s, bool f) override {
    std::string line = "polygon";
    for (pointf q : p) line += " " + pt(q);
    rec(line + flags(s, f));
  }
  void draw_path(gool::path* p, bool s, bool f) override {
    p->end();
    std::string line = "draw_path";
    if (auto* rp = dynamic_cast<recording_path*>(p))
      for (const std::string& op : rp->ops) line += " | " + op;
    rec(line + flags(s, f));
  }
  gool::affine transform() const override { return st.matrix; }
  void transform_by(const gool::affine& m) override {
    gool::affine t = m;
    st.matrix = t.multiply(st.matrix);
  }
  void reset_transform() override { st.matrix = gool::affine(); }
  void translate(pointf d) override { transform_by(gool::affine::translation(d.x, d.y)); }
  void rotate(float a, pointf c) override { about(gool::affine::rotation(a), c); }
  void scale(pointf f, pointf c) override { about(gool::affine::scaling(f.x, f.y), c); }
  void skew(pointf a, pointf c) override {
    about(gool::affine{1, std::tan(a.y), std::tan(a.x), 1, 0, 0}, c);
  }
  pointf world_to_screen(pointf p) const override { return st.matrix.apply(p); }
  pointf screen_to_world(pointf p) const override {
    gool::affine inv;
    return st.matrix.invert(inv) ? inv.apply(p) : p;
  }
  void render_image(gool::image* img, rectf dst, rect src, uint8_t opacity) override {
    rec("render_image " + boxf(dst) + " from " + box(src) + " " + std::to_string(opacity));
    if (dst.right < dst.left || dst.bottom < dst.top || src.empty()) return;
    paint_image(img, dst, src, opacity);
  }

 protected:
  // Nearest neighbour: every device pixel whose centre lies in the destination takes the source
  // pixel under it, scaled by the opacity, blended over the surface inside the clip box. The
  // transform is taken as axis-aligned.
  void paint_image(gool::image* img, rectf dst, rect src, uint8_t opacity) {
    tool::handle<gool::bitmap> bm = img ? img->to_bitmap(nullptr, img->size()) : nullptr;
    if (!bm) return;
    gool::pixel_view_t v = bm->pixel_view();
    if (!v.pixels) return;
    pointf a = world_to_screen({dst.left, dst.top});
    pointf b = world_to_screen({dst.right + 1, dst.bottom + 1});
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    rect area = rect(int(std::ceil(x0 - 0.5f)), int(std::ceil(y0 - 0.5f)),
                     int(std::ceil(x1 - 0.5f)) - 1, int(std::ceil(y1 - 0.5f)) - 1) &
                clip & rect(0, 0, width - 1, height - 1);
    for (int y = area.top; y <= area.bottom; ++y) {
      int sy = src.top + int(std::floor((float(y) + 0.5f - y0) / (y1 - y0) * float(src.height())));
      sy = std::clamp(sy, src.top, src.bottom);
      if (sy < 0 || sy >= v.height) continue;
      for (int x = area.left; x <= area.right; ++x) {
        int sx = src.left + int(std::floor((float(x) + 0.5f - x0) / (x1 - x0) * float(src.width())));
        sx = std::clamp(sx, src.left, src.right);
        if (sx < 0 || sx >= v.width) continue;
        argb p = v.pixels[size_t(sy) * size_t(v.width) + size_t(sx)];
        if (opacity != 255) {
          auto ch = [&](int shift) { return argb(((p >> shift) & 0xFF) * opacity / 255) << shift; };
          p = ch(24) | ch(16) | ch(8) | ch(0);
        }
        blend(x, y, p);
      }
    }
  }

  // Blends a premultiplied colour over every pixel of the rectangle inside the clip box.
  void paint_rect(argb c, rect r) {
    rect area = r & clip & rect(0, 0, width - 1, height - 1);
    for (int y = area.top; y <= area.bottom; ++y)
      for (int x = area.left; x <= area.right; ++x) blend(x, y, c);
  }
  // Premultiplied "over": c = s + d × (255 − a) / 255 on all four channels.
  void blend(int x, int y, argb s) {
    argb& d = pixels[size_t(y) * size_t(width) + size_t(x)];
    const unsigned inv = 255 - gool::pixel_alpha(s);
    auto ch = [&](int shift) {
      return argb(((s >> shift) & 0xFF) + ((d >> shift) & 0xFF) * inv / 255) << shift;
    };
    d = ch(24) | ch(16) | ch(8) | ch(0);
  }

 private:
  void about(const gool::affine& m, pointf c) {
    gool::affine t = gool::affine::translation(-c.x, -c.y);
    t.multiply(m).multiply(gool::affine::translation(c.x, c.y));
    transform_by(t);
  }
  static std::string flags(bool s, bool f) {
    return std::string(s ? " s1" : " s0") + (f ? " f1" : " f0");
  }
  void rec(std::string line) { calls.push_back(std::move(line)); }
};

}  // namespace gool_test
