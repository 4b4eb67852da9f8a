// Layer rectangles bounded by the visible part of the surface and the reach of a filter chain.
#include "html/paint/layer_bounds.h"

#include <algorithm>
#include <cmath>

#include "gool/affine.h"
#include "gool/application.h"
#include "gool/filter_graph_builder.h"
#include "gool/graphics.h"
#include "html/css/style.h"
#include "html/paint/filter_graph.h"
#include "html/view/view.h"

namespace html {

namespace {

using rect = gool::geom::rect_t<int>;

constexpr double max_reach = 33554432;  // 2^25

// Sums what each effect of the chain can move a pixel by.
class reach_meter final : public gool::filter_graph_builder {
 public:
  double reach = 0;
  bool blur(float radius) override { return add(3.0 * std::fabs(double(radius))); }
  bool brightness(float) override { return true; }
  bool contrast(float) override { return true; }
  bool grayscale(float) override { return true; }
  bool hue_rotate(float) override { return true; }
  bool invert() override { return true; }
  bool opacity(float) override { return true; }
  bool saturate(float) override { return true; }
  bool sepia(float) override { return true; }
  bool drop_shadow(float dx, float dy, float blur, float spread, gool::argb) override {
    return add(std::max(std::fabs(double(dx)), std::fabs(double(dy))) + std::fabs(double(spread)) +
               3.0 * std::fabs(double(blur)));
  }

 private:
  bool add(double d) {
    reach = (d == d) ? std::min(max_reach, reach + d) : max_reach;  // NaN counts as the most
    return true;
  }
};

int32_t clamp32(double d) { return int32_t(std::clamp(d, double(INT32_MIN), double(INT32_MAX))); }

// The rectangle's corners through the matrix, as the smallest integer box holding them.
bool mapped(const gool::affine& m, const rect& r, rect& out) {
  double lo_x = HUGE_VAL, lo_y = HUGE_VAL, hi_x = -HUGE_VAL, hi_y = -HUGE_VAL;
  for (double x : {double(r.left), double(r.right) + 1})
    for (double y : {double(r.top), double(r.bottom) + 1}) {
      const double tx = x * m.m11 + y * m.m21 + m.dx, ty = x * m.m12 + y * m.m22 + m.dy;
      lo_x = std::min(lo_x, tx), hi_x = std::max(hi_x, tx), lo_y = std::min(lo_y, ty), hi_y = std::max(hi_y, ty);
    }
  if (!std::isfinite(lo_x) || !std::isfinite(lo_y) || !std::isfinite(hi_x) || !std::isfinite(hi_y)) return false;
  out = {clamp32(std::floor(lo_x)), clamp32(std::floor(lo_y)), clamp32(std::ceil(hi_x) - 1),
         clamp32(std::ceil(hi_y) - 1)};
  return true;
}

}  // namespace

bool paints_in_layer(html::view* v, const html::style& s) {
  if ((s.opacity_value() & 0xFF) < 255) return true;
  return s.filter && s.filter->items.size() > 0 && view_runs_filters(v);
}

bool view_runs_filters(html::view* v) {
  if (!v) return false;
  gool::application* app = v->graphics_application();
  return app && app->supports_filters();
}

int32_t filter_reach(html::view* v, html::element* e, tool::slice<tool::value> items) {
  if (items.length == 0) return 0;
  reach_meter meter;
  build_filter_graph(v, e, items, meter);
  return int32_t(std::ceil(meter.reach));
}

rect bounded_layer_box(const gool::graphics& g, rect box, int32_t reach) {
  if (box.empty()) return box;
  const gool::affine m = g.transform();
  rect visible = g.clip_box();
  if (!m.is_identity()) {
    // The target's own box: what the outermost clip record saved, else the clip box itself.
    for (const gool::graphics::clip_record* r = g.top_clip_record(); r; r = r->previous)
      if (!r->previous) visible = r->saved_box;
    gool::affine inverse;
    if (!m.invert(inverse) || !mapped(inverse, visible, visible)) return box;
  }
  if (visible.empty()) return {box.left, box.top, box.left, box.top};
  const int64_t grow = std::max<int64_t>(reach, 0);
  auto sat = [](int64_t x) { return int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)); };
  const rect reachable{sat(visible.left - grow), sat(visible.top - grow), sat(visible.right + grow),
                       sat(visible.bottom + grow)};
  const rect cut = box & reachable;
  if (cut.empty()) return {box.left, box.top, box.left, box.top};
  return cut;
}

}  // namespace html
