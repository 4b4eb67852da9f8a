// The classic look: every part of the table drawn with frames, arrow buttons, rings and marks in
// the desktop's system colours; parts it has no drawing for are one opaque 0xFFF400FF rectangle.
// Formulas that take a right or bottom edge use the edge past the last pixel (inclusive + 1).
#include "gool/theme_95.h"

#include <algorithm>
#include <numbers>

#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "gool/process_services.h"
#include "gool/theme_part_table.h"
#include "tool/critical_section.h"

namespace gool {

namespace {

constexpr argb unhandled = 0xFFF400FFu;
constexpr argb no_fill = 0;

argb sys(int n) { return theme_system_color(n); }

// The per-channel mean of two system colours, opaque.
argb mean_of(int a, int b) {
  argb x = sys(a), y = sys(b);
  return make_pixel(255, (pixel_red(x) + pixel_red(y)) / 2, (pixel_green(x) + pixel_green(y)) / 2,
                    (pixel_blue(x) + pixel_blue(y)) / 2);
}

rect inset(rect r, int by) { return rect(r.left + by, r.top + by, r.right - by, r.bottom - by); }

// ---- Frames

void frame(graphics& g, rect r, argb first, argb second, argb fill) {
  if (r.empty()) return;
  g.fill_rect(first, rect(r.left, r.top, r.left, r.bottom));
  g.fill_rect(first, rect(r.left, r.top, r.right, r.top));
  g.fill_rect(second, rect(r.right, r.top, r.right, r.bottom));
  g.fill_rect(second, rect(r.left, r.bottom, r.right, r.bottom));
  rect inner = inset(r, 1);
  if (fill != no_fill && !inner.empty()) g.fill_rect(fill, inner);
}

void translucent_frame(graphics& g, rect r, argb first, argb second, argb fill) {
  frame(g, r, first, second, fill == no_fill ? no_fill : (fill & 0x00FFFFFFu) | 0x80000000u);
}

void sunken(graphics& g, rect r, argb fill) {
  frame(g, r, sys(16), sys(20), no_fill);
  frame(g, inset(r, 1), sys(21), sys(22), fill);
}

void raised(graphics& g, rect r, argb fill) {
  frame(g, r, sys(20), sys(21), no_fill);
  frame(g, inset(r, 1), sys(22), sys(16), fill);
}

void flat(graphics& g, rect r, argb fill) { frame(g, r, sys(16), sys(16), fill); }

void light(graphics& g, rect r, argb fill) { translucent_frame(g, r, sys(22), sys(20), fill); }

// ---- Arrow glyphs and buttons

void fill_polygon(graphics& g, std::initializer_list<pointf> points, argb color) {
  g.set_fill_color(color);
  g.polygon(tool::slice<pointf>(points.begin(), points.size()), false, true);
}

void arrow_glyph(graphics& g, rect r, int direction) {
  float side = float(classic_glyph_side(r.width(), r.height()));
  float cx = float(r.left + r.right + 1) / 2, cy = float(r.top + r.bottom + 1) / 2;
  float half = side / 2, depth = float((int(side) + 1) / 2) / 2;
  float x0 = cx - half, y0 = cy - half, x1 = cx + half, y1 = cy + half;
  argb c = sys(8);
  switch (direction) {
    case 8: fill_polygon(g, {{x0, cy + depth}, {x1, cy + depth}, {cx, cy - depth}}, c); break;
    case 2: fill_polygon(g, {{x0, cy - depth}, {x1, cy - depth}, {cx, cy + depth}}, c); break;
    case 4: fill_polygon(g, {{cx + depth, y0}, {cx + depth, y1}, {cx - depth, cy}}, c); break;
    case 6: fill_polygon(g, {{cx - depth, y0}, {cx - depth, y1}, {cx + depth, cy}}, c); break;
    case 7: fill_polygon(g, {{x0, y0}, {x1, y0}, {x0, y1}}, c); break;
    case 9: fill_polygon(g, {{x0, y0}, {x1, y0}, {x1, y1}}, c); break;
    case 1: fill_polygon(g, {{x0, y0}, {x0, y1}, {x1, y1}}, c); break;
    case 3: fill_polygon(g, {{x1, y0}, {x1, y1}, {x0, y1}}, c); break;
    default: break;
  }
}

// The frame of an arrow button (and of a push button): hot states raised in the light colour,
// pressed and disabled flat, the rest raised in the face colour.
void button_face(graphics& g, rect r, int state) {
  if (state == 2 || state == 5)
    raised(g, r, sys(22));
  else if (state == 3 || state == 4)
    flat(g, r, sys(15));
  else
    raised(g, r, sys(15));
}

// ---- Radio buttons and check boxes

struct mark_colors {
  int background = 5;
  int mark = -1;  // none
};

mark_colors marks_of(int state, bool check_box) {
  switch (state) {
    case 2: return {24, -1};
    case 3: case 4: return {15, -1};
    case 5: return {5, 8};
    case 6: return {24, 8};
    case 7: case 8: return {15, 8};
    default: break;
  }
  if (check_box) {
    switch (state) {
      case 9: return {5, 8};
      case 10: return {24, 8};
      case 11: case 12: return {15, 8};
      default: break;
    }
  }
  return {5, -1};
}

void radio(graphics& g, rect r, int state) {
  mark_colors m = marks_of(state, false);
  pointf c{float(r.left + r.right + 1) / 2, float(r.top + r.bottom + 1) / 2};
  float outer = float(std::min(r.width(), r.height())) / 2;
  if (outer < 2) return;
  constexpr float pi = std::numbers::pi_v<float>;
  auto half_ring = [&](float radius, float start, int color) {
    g.set_stroke_color(sys(color));
    g.arc(c, {radius, radius}, start, pi, true, false);
  };
  g.set_stroke_width(1);
  half_ring(outer - 0.5f, 3 * pi / 4, 16);  // upper-left
  half_ring(outer - 0.5f, -pi / 4, 20);     // lower-right
  half_ring(outer - 1.5f, 3 * pi / 4, 21);
  half_ring(outer - 1.5f, -pi / 4, 22);
  float disc = outer - 2;
  g.set_fill_color(sys(m.background));
  g.ellipse(c, {disc, disc}, false, true);
  if (m.mark >= 0) {
    g.set_fill_color(sys(m.mark));
    g.ellipse(c, {disc / 2, disc / 2}, false, true);
  }
}

void check_box(graphics& g, rect r, int state) {
  mark_colors m = marks_of(state, true);
  sunken(g, r, sys(m.background));
  if (m.mark < 0) return;
  if (state >= 5 && state <= 8) {
    // The mark's unit comes from the box's shorter side, so that a box wider than tall keeps the
    // mark inside it (from the width alone the mark would run out below the box).
    rect box = inset(r, 1);
    float l = float(box.left), t = float(box.top);
    float side = float(std::min(box.width(), box.height()));
    float s = std::max(1.0f, (side - 5) / 3);
    float x0 = l + 3, y0 = t + 2;
    fill_polygon(g,
                 {{x0, y0 + s}, {x0, y0 + 2 * s}, {x0 + s, y0 + 3 * s}, {x0 + 3 * s, y0 + s}, {x0 + 3 * s, y0},
                  {x0 + s, y0 + 2 * s}},
                 sys(m.mark));
  } else {
    rect mixed = inset(r, 4);
    if (!mixed.empty()) g.fill_rect(sys(m.mark), mixed);
  }
}

// ---- Parts by class

// True when the class has a drawing for the part; false leaves it to the unhandled fill.
bool draw_part(graphics& g, const theme_part_row& row, rect r) {
  int part = row.part_id, state = row.state_id;
  switch (row.class_index) {
    case class_button:
      if (part == 1) return button_face(g, r, state), true;
      if (part == 2) return radio(g, r, state), true;
      if (part == 3) return check_box(g, r, state), true;
      return false;
    case class_edit: return sunken(g, r, sys(state == 4 || state == 6 ? 22 : 5)), true;
    case class_scrollbar:
      if (part == 1) {
        static const int directions[4] = {8, 2, 4, 6};
        draw_classic_arrow_button(g, r, directions[std::clamp((state - 1) / 4, 0, 3)], (state - 1) % 4 + 1);
        return true;
      }
      if (part >= 4 && part <= 7) return g.fill_rect(mean_of(5, 31), r), true;
      return false;
    case class_combobox:
      if (part == 1 || part == 6 || part == 7) {
        if (state == 3 && !inset(r, 2).empty()) g.fill_rect(sys(15), inset(r, 2));
        arrow_glyph(g, r, 2);
        return true;
      }
      if (part == 2) return sunken(g, r, sys(state == 4 ? 22 : 5)), true;
      return false;
    case class_spin: {
      static const int directions[4] = {8, 2, 6, 4};
      if (part < 1 || part > 4) return false;
      rect at = r;
      if (part == 1) at.top += 2, at.right -= 2;
      if (part == 2) at.bottom -= 2, at.right -= 2;
      draw_classic_arrow_button(g, at, directions[part - 1], state);
      return true;
    }
    case class_toolbar:
      if (part != 1) return false;
      switch (state) {
        case 2: translucent_frame(g, r, sys(22), sys(16), sys(20)); break;
        case 3: light(g, r, sys(20)); break;
        case 5: light(g, r, sys(15)); break;
        case 6: light(g, r, sys(20)); break;
        default: break;  // flat and disabled buttons show nothing
      }
      return true;
    case class_tooltip: return frame(g, r, sys(36), sys(36), sys(24)), true;
    default: return false;
  }
}

tool::handle<theme_image_95>* part_images() {
  static tool::handle<theme_image_95>* images = new tool::handle<theme_image_95>[theme_part_count];  // kept until exit
  return images;
}

}  // namespace

int classic_glyph_side(int width, int height) { return std::max(5, (std::min(width, height) + 1) / 3); }

void draw_classic_arrow_button(graphics& g, rect r, int direction, int state) {
  if (r.empty()) return;
  button_face(g, r, state);
  if (direction != 0) arrow_glyph(g, r, direction);
}

// ---- The part images

geom::point_t<int> theme_image_95::size() const {
  const theme_part_row& row = theme_part(part);
  switch (row.class_index) {
    case class_button: return {theme_system_metric(71), theme_system_metric(72)};
    case class_treeview: return {9, 9};
    case class_combobox: return {theme_system_metric(2), theme_system_metric(3)};
    case class_spin: return {13, 13};
    case class_trackbar:
      if (row.part_id == 1 || row.part_id == 2) return {4, 4};
      if (row.part_id >= 3 && row.part_id <= 5) return {12, 22};
      if (row.part_id >= 6 && row.part_id <= 8) return {22, 12};
      return {};
    case class_toolbar: return {7, 13};
    default: return {};
  }
}

bool theme_image_95::has_alpha() const {
  const theme_part_row& row = theme_part(part);
  if (row.class_index == class_edit || row.class_index == class_scrollbar) return false;
  if (row.class_index == class_tab && row.part_id == 9) return false;
  if (row.class_index == class_button && row.part_id == 1) return false;
  return true;
}

void theme_image_95::draw_pixels(graphics& g, geom::rect_t<int> destination, geom::rect_t<int>, uint8_t) {
  if (destination.empty()) return;
  g.save();
  if (!draw_part(g, theme_part(part), destination)) g.fill_rect(unhandled, destination);
  g.restore();
}

void theme_image_95::draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int> source, uint8_t opacity) {
  draw_pixels(g, rect(int(destination.left), int(destination.top), int(destination.right), int(destination.bottom)),
              source, opacity);
}

tool::handle<bitmap> theme_image_95::to_bitmap(const void*, geom::point_t<int> size) {
  if (size.x <= 0 || size.y <= 0) return nullptr;
  application* app = process_application();
  if (!app) return nullptr;
  tool::handle<bitmap> b = new bitmap(size, true, true);
  {
    tool::handle<graphics> g = app->create_bitmap_bits_graphics(b.ptr(), 0, true);
    if (!g) return nullptr;
    draw_pixels(*g, rect({0, 0}, size), rect({0, 0}, size), 255);
  }  // the surface writes its drawing back as it goes
  return b;
}

// ---- The theme

tool::handle<image> theme_95::part_image(int number) {
  if (number < 1 || number > theme_part_count) return nullptr;
  tool::handle<theme_image_95>& slot = part_images()[number - 1];
  static tool::critical_section made;
  tool::critical_section::lock guard(made);
  if (!slot) slot = new theme_image_95(number);
  return slot.ptr();
}

namespace {

// One scroll-bar piece: tracks in the mean of the window and the light colour, arrow buttons
// pointing to their side, the thumb an arrow button without glyph.
void draw_classic_bar_piece(graphics& g, int kind, int state, rect r, int plus, int minus) {
  if (r.empty()) return;
  switch (kind) {
    case piece_base: case piece_page_minus: case piece_page_plus: g.fill_rect(mean_of(5, 31), r); break;
    case piece_plus: draw_classic_arrow_button(g, r, plus, state); break;
    case piece_minus: draw_classic_arrow_button(g, r, minus, state); break;
    case piece_thumb: draw_classic_arrow_button(g, r, 0, state); break;
    default: break;
  }
}

}  // namespace

void theme_95::draw_h_scrollbar_part(graphics& g, int kind, int state, rect r) {
  draw_classic_bar_piece(g, kind, state, r, 6, 4);
}

void theme_95::draw_v_scrollbar_part(graphics& g, int kind, int state, rect r) {
  draw_classic_bar_piece(g, kind, state, r, 2, 8);
}

}  // namespace gool
