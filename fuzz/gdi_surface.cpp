// Fuzz target: bytes read as calls on a GDI+ surface over a 64 × 64 bitmap — paths, clips,
// layers, transforms, dashes, gradients and images, with coordinates from the bytes (NaN, huge
// and negative values among them). Nothing may crash, and at the end every layer is popped.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "gool/bitmap.h"
#include "gool/brush.h"
#include "gool/gdi/application.h"
#include "gool/gdi/graphics.h"
#include "gool/path.h"

namespace {

struct reader {
  const uint8_t* p;
  size_t n;
  uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  // A coordinate: mostly small, sometimes an extreme value.
  float number() {
    const uint8_t b = byte();
    switch (b) {
      case 250: return std::numeric_limits<float>::quiet_NaN();
      case 251: return std::numeric_limits<float>::infinity();
      case 252: return 1e30f;
      case 253: return -1e30f;
      case 254: return 3e9f;
      default: return float(int(b) - 64) + float(byte()) / 256.0f;
    }
  }
  gool::pointf point() { return {number(), number()}; }
  // Whole numbers for integer rectangles, kept inside the int range.
  int whole() {
    const float v = number();
    return std::isfinite(v) ? int(std::fmax(-1e9f, std::fmin(1e9f, v))) : 0;
  }
  gool::rect rect() {
    const int l = whole(), t = whole();
    return gool::rect(l, t, l + whole(), t + whole());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tool::handle<gdi::application> app = gdi::create_application();
  if (!app) return 0;
  reader in{data, size};
  const uint8_t quality = in.byte();
  tool::handle<gool::bitmap> target(new gool::bitmap({64, 64}, true));
  tool::handle<gool::bitmap> image(new gool::bitmap({8, 8}, true));
  for (size_t i = 0; i < image->pixel_count(); ++i) image->pixels()[i] = 0xFF000000u | uint32_t(i * 4099);
  tool::handle<gool::bitmap> mask(new gool::bitmap({64, 64}, true));
  for (size_t i = 0; i < mask->pixel_count(); ++i) mask->pixels()[i] = uint32_t(i * 2654435761u) & 0xFF000000u;
  tool::handle<gdi::bitmap_bits_graphics> g = gdi::bitmap_bits_graphics::create(target, 0xFFFFFFFF, quality);
  if (!g) return 0;
  std::vector<gool::graphics::clip_record> clips(64);
  size_t pushed_clips = 0;
  tool::handle<gool::path> path = g->create_path();
  for (int steps = 0; in.n && steps < 400; ++steps) {
    switch (in.byte() % 24) {
      case 0: path->move_to(in.point(), in.byte() & 1); break;
      case 1: path->line_to(in.point(), in.byte() & 1); break;
      case 2: path->cubic_to(in.point(), in.point(), in.point(), false); break;
      case 3: path->arc_by_angles(in.point(), in.point(), in.number(), in.number()); break;
      case 4: path->close(); break;
      case 5: g->draw_path(path, true, true); break;
      case 6:
        if (pushed_clips < clips.size()) g->push_clip_rect(in.rect(), clips[pushed_clips++]);
        break;
      case 7:
        g->pop_clip();
        if (pushed_clips) --pushed_clips;
        break;
      case 8: g->push_layer(in.rect(), in.byte(), nullptr); break;
      case 9: g->push_path_layer(path, in.byte()); break;
      case 10: g->push_mask_layer(mask, in.byte() & 1, in.byte()); break;
      case 11: g->pop_layer(); break;
      case 12: g->rotate(in.number(), in.point()); break;
      case 13: g->scale(in.point(), in.point()); break;
      case 14: g->skew(in.point(), in.point()); break;
      case 15: {
        const float lengths[] = {in.number(), in.number(), in.number()};
        g->set_dash_pattern(tool::slice<float>(lengths, 1 + in.byte() % 3), in.number());
        break;
      }
      case 16: g->set_dash_style(in.byte() % 7); g->set_line_cap(in.byte() % 5); break;
      case 17: {
        gool::linear_brush b;
        b.start = in.point();
        b.end = in.point();
        b.add_stop(0xFF000000u | in.byte() << 16, in.number());
        b.add_stop(0x80000000u | in.byte(), in.number());
        if (in.byte() & 1) g->set_fill_linear(b); else g->set_stroke_linear(b);
        break;
      }
      case 18: {
        gool::radial_brush b;
        b.center = in.point();
        b.radii = in.point();
        b.add_stop(0xFF00FF00u, 0);
        b.add_stop(0xFF0000FFu, in.number());
        g->set_fill_radial(b);
        break;
      }
      case 19: g->set_fill_color(0xFF000000u | in.byte() << 8); g->set_stroke_color(0xC0000000u | in.byte()); g->set_stroke_width(in.number()); break;
      case 20: g->render_image(image, gool::rectf(in.number(), in.number(), in.number(), in.number()), in.rect(), in.byte()); break;
      case 21: g->draw_v_dashes(in.rect(), 0xFF000000u, in.whole(), in.whole(), nullptr); break;
      case 22: g->ellipse(in.point(), in.point(), in.byte() & 1, in.byte() & 2); g->rectangle(in.point(), in.point(), true, true); break;
      case 23: g->fill_rounded_rect(0xFF808080u, in.rect(), in.point()); path->reset(); break;
    }
  }
  while (g->layer_depth() > 0) g->pop_layer();
  if (g->layer_depth() != 0) std::abort();
  return 0;
}
