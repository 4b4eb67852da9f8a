// The view's float queries: the float root of the current layout, free spans beside its floats
// and float placement, each answered in the asking element's content coordinates.
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/floats_ctx.h"
#include "html/view/view.h"

namespace html {

namespace {

float_span shifted(float_span s, int32_t dx) {
  auto c = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return {c(int64_t(s.left) - dx), c(int64_t(s.right) - dx)};
}

}  // namespace

html::element* view::float_root_for(html::element* e) {
  if (!float_root && e) float_root = floats_ctx::float_root_of(this, e);
  return float_root.ptr();
}

float_span view::free_span_at(int32_t y, html::element* e) {
  html::element* root = float_root_for(e);
  floats_ctx* ctx = floats_ctx::of(root, false);
  if (!ctx || !e) return floats_ctx::content_span(e);
  gool::geom::point_t<int> d = floats_ctx::offset_in(e, root);
  int32_t at = int32_t(std::clamp<int64_t>(int64_t(y) + d.y, INT32_MIN, INT32_MAX));
  return shifted(ctx->free_span(this, {at, at}, e), d.x);
}

namespace {
float_span place_float(html::view* v, html::element* f, int32_t y, html::element* e, bool left) {
  html::element* root = v->float_root_for(e);
  floats_ctx* ctx = floats_ctx::of(root, true);
  if (!ctx || !e) return floats_ctx::content_span(e);
  gool::geom::point_t<int> d = floats_ctx::offset_in(e, root);
  int32_t at = int32_t(std::clamp<int64_t>(int64_t(y) + d.y, INT32_MIN, INT32_MAX));
  if (left)
    ctx->place_left(v, at, f);
  else
    ctx->place_right(v, at, f);
  return shifted(ctx->free_span(v, {at, at}, e), d.x);
}
}  // namespace

float_span view::place_float_left(html::element* f, int32_t y, html::element* e) { return place_float(this, f, y, e, true); }
float_span view::place_float_right(html::element* f, int32_t y, html::element* e) { return place_float(this, f, y, e, false); }

}  // namespace html
