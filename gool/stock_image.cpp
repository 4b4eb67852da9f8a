// Stock glyphs: the name table, the process-wide images, intrinsic sizes and the drawing of each
// glyph as a polygon, an ellipse or a rectangle.
#include "gool/stock_image.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "gool/path.h"
#include "gool/resolution.h"
#include "gool/vector_image.h"

namespace gool {

namespace {

const char* const filled_names[20] = {
    "arrow-left", "arrow-right", "arrow-down", "arrow-up",  "arrow-ne",
    "arrow-se",   "arrow-sw",    "arrow-nw",   "arrow-n",   "arrow-s",
    "arrow-w",    "arrow-e",     "checkmark",  "cross-x",   "disk",
    "block",      "chevron-right", "chevron-left", "chevron-up", "chevron-down"};

// The outlined variants, by code - 100: "<name>-hollow", except "circle" and "frame".
tool::string name_of(int code) {
  if (code == 114) return "circle";
  if (code == 115) return "frame";
  tool::string n(filled_names[code % 100]);
  if (code >= 100) n += "-hollow";
  return n;
}

std::mutex table_lock;
stock_image* table[200] = {};

stock_image* by_code(int code, tool::chars name) {
  std::lock_guard<std::mutex> guard(table_lock);
  if (!table[code]) {
    auto* s = new stock_image();
    s->add_ref();  // kept until exit
    s->code = code;
    s->url = tool::string("stock:") + name;
    table[code] = s;
  }
  return table[code];
}

}  // namespace

const void* stock_image::tag() {
  static const char t = 0;
  return &t;
}

int stock_image::code_of(tool::chars name) {
  if (name.length < 4 || name.length > 20) return -1;
  for (int code = 0; code < 120; ++code) {
    if (code == 20) code = 100;
    tool::string n = name_of(code);
    if (n.view() == name) return code;
  }
  return -1;
}

stock_image* stock_image::get(tool::chars name) {
  int code = code_of(name);
  return code < 0 ? nullptr : by_code(code, name);
}

geom::point_t<int> stock_image::size() const {
  static const geom::point_t<int> sizes[20] = {
      {4, 7}, {4, 7}, {7, 4}, {7, 4}, {5, 5}, {5, 5}, {5, 5}, {5, 5}, {7, 4}, {7, 4},
      {4, 7}, {4, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}, {6, 7}, {6, 7}, {7, 6}, {7, 6}};
  geom::point_t<int> s =
      resolution_provider::instance().to_device_pixels(sizes[code % 100], nullptr);
  return {std::max(s.x, 1), std::max(s.y, 1)};
}

tool::handle<image> stock_image::mirrored() {
  int base = code % 100, m = base;
  switch (base) {
    case 0: m = 1; break;
    case 1: m = 0; break;
    case 4: m = 7; break;
    case 7: m = 4; break;
    case 5: m = 6; break;
    case 6: m = 5; break;
    case 10: m = 11; break;
    case 11: m = 10; break;
    case 16: m = 17; break;
    case 17: m = 16; break;
    default: return this;
  }
  int mc = m + (code >= 100 ? 100 : 0);
  tool::string n = name_of(mc);
  return by_code(mc, n.view());
}

void stock_image::draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int>,
                       uint8_t opacity) {
  // The element being painted styles the image; without one it takes the plain style.
  if (g.painted_style)
    draw_styled(g, destination, opacity, *g.painted_style);
  else
    draw_styled(g, destination, opacity, plain_vector_style());
}

void stock_image::draw_pixels(graphics& g, geom::rect_t<int> d, geom::rect_t<int> source,
                              uint8_t opacity) {
  draw(g, geom::rect_t<float>(float(d.left), float(d.top), float(d.right), float(d.bottom)), source,
       opacity);
}

void stock_image::draw_styled(graphics& g, geom::rect_t<float> d, uint8_t opacity,
                              const vector_style& style) {
  const bool filled = code < 100;
  int depth = g.save();
  float s = draw_vector_image(g, style, {d.right - d.left + 2, d.bottom - d.top + 2}, filled,
                              opacity, 1.0f);
  const float L = d.left + s / 2, T = d.top + s / 2, R = d.right + 1 - s / 2,
              B = d.bottom + 1 - s / 2, CX = (L + R) / 2, CY = (T + B) / 2,
              w = d.right - d.left + 2, X = d.left;
  float Y = d.top;
  pointf p[12];
  int n = 0;
  auto put = [&](float x, float y) { p[n++] = {x, y}; };
  switch (code % 100) {
    case 0: case 10: put(L, CY), put(R, T), put(R, B); break;
    case 1: case 11: put(L, T), put(R, CY), put(L, B); break;
    case 2: case 9: put(L, T), put(R, T), put(CX, B); break;
    case 3: case 8: put(CX, T), put(R, B), put(L, B); break;
    case 4: put(L, T), put(R, T), put(R, B); break;
    case 5: put(R, T), put(R, B), put(L, B); break;
    case 6: put(L, T), put(R, B), put(L, B); break;
    case 7: put(L, T), put(R, T), put(L, B); break;
    case 12: {
      float u = std::max(1.0f, (w - 1) / 3);
      Y = d.top - 1;
      put(X, Y + u), put(X, Y + 2 * u), put(X + u, Y + 3 * u), put(X + 3 * u, Y + u),
          put(X + 3 * u, Y), put(X + u, Y + 2 * u);
      break;
    }
    case 13: {
      float u = std::max(1.0f, w / 6);
      put(X + u, Y), put(X + 3 * u, Y + 2 * u), put(X + 5 * u, Y), put(X + 6 * u, Y + u),
          put(X + 4 * u, Y + 3 * u), put(X + 6 * u, Y + 5 * u), put(X + 5 * u, Y + 6 * u),
          put(X + 3 * u, Y + 4 * u), put(X + u, Y + 6 * u), put(X, Y + 5 * u),
          put(X + 2 * u, Y + 3 * u), put(X, Y + u);
      break;
    }
    case 16: {
      float u = std::max(1.0f, w / 5);
      put(X + u, Y), put(X + 4 * u, Y + 3 * u), put(X + u, Y + 6 * u), put(X, Y + 5 * u),
          put(X + 2 * u, Y + 3 * u), put(X, Y + u);
      break;
    }
    case 17: {
      float u = std::max(1.0f, w / 5);
      put(X + 3 * u, Y), put(X, Y + 3 * u), put(X + 3 * u, Y + 6 * u), put(X + 4 * u, Y + 5 * u),
          put(X + 2 * u, Y + 3 * u), put(X + 4 * u, Y + u);
      break;
    }
    case 18: {
      float u = std::max(1.0f, w / 6);
      put(X, Y + 3 * u), put(X + 3 * u, Y), put(X + 6 * u, Y + 3 * u), put(X + 5 * u, Y + 4 * u),
          put(X + 3 * u, Y + 2 * u), put(X + u, Y + 4 * u);
      break;
    }
    case 19: {
      float u = std::max(1.0f, w / 6);
      put(X + u, Y), put(X + 3 * u, Y + 2 * u), put(X + 5 * u, Y), put(X + 6 * u, Y + u),
          put(X + 3 * u, Y + 4 * u), put(X, Y + u);
      break;
    }
    case 14: g.ellipse({CX, CY}, {(R - L + 1) / 2, (B - T + 1) / 2}, true, true); break;
    case 15: g.rectangle({L, T}, {R - L + 1, B - T + 1}, true, true); break;
  }
  if (n) {
    if (tool::handle<path> shape = g.create_path()) {
      shape->add_polygon(tool::slice<pointf>(p, size_t(n)), false);
      g.draw_path(shape, true, filled);
    }
  }
  g.restore_to(depth);
}

}  // namespace gool
