// Drawing a running effect: the progress from the clock and the timing function, the cross-fade
// of the whole-element kinds and the directional drawers of the content kinds, each clipped to
// the captured size.
#include <algorithm>
#include <cmath>

#include "gool/bitmap.h"
#include "gool/clip_guard.h"
#include "gool/graphics.h"
#include "html/css/style.h"
#include "html/css/transition_def.h"
#include "html/dom/element.h"
#include "html/paint/effect_animator.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using pointf = gool::geom::point_t<float>;

// f × 255 truncated, kept within a byte.
uint8_t byte_of(float f) {
  if (!(f > 0)) return 0;
  return f >= 1 ? 255 : uint8_t(f * 255.0f);
}

struct picture_place {
  gool::bitmap* image;
  float dx, dy;
  uint8_t opacity;
};

// The two pictures of a content kind drawn forward, with their offsets from the captured origin
// and their opacities, at progress s.
void directional_pictures(int32_t kind, float s, float w, float h, gool::bitmap* before, gool::bitmap* after,
                          picture_place& first, picture_place& second) {
  const float u = 1 - s;
  const uint8_t fade = byte_of(u);
  switch (kind) {
    case 3: first = {before, 0, 0, fade}, second = {after, 0, u * h, 255}; break;
    case 4: first = {before, 0, 0, fade}, second = {after, 0, -u * h, 255}; break;
    case 5: first = {before, 0, 0, fade}, second = {after, u * w, 0, 255}; break;
    case 6: first = {before, 0, 0, fade}, second = {after, -u * w, 0, 255}; break;
    case 7: first = {before, 0, 0, 255}, second = {after, 0, u * h, 255}; break;
    case 8: first = {before, 0, 0, 255}, second = {after, 0, -u * h, 255}; break;
    case 9: first = {before, 0, 0, 255}, second = {after, u * w, 0, 255}; break;
    case 10: first = {before, 0, 0, 255}, second = {after, -u * w, 0, 255}; break;
    case 11: first = {after, 0, 0, 255}, second = {before, 0, -s * h, 255}; break;
    case 12: first = {after, 0, 0, 255}, second = {before, 0, s * h, 255}; break;
    case 13: first = {after, 0, 0, 255}, second = {before, -s * w, 0, 255}; break;
    case 14: first = {after, 0, 0, 255}, second = {before, s * w, 0, 255}; break;
    case 15: first = {before, 0, u * h - h, 255}, second = {after, 0, u * h, 255}; break;
    case 16: first = {before, 0, h - u * h, 255}, second = {after, 0, -u * h, 255}; break;
    case 17: first = {before, u * w - w, 0, 255}, second = {after, u * w, 0, 255}; break;
    default: first = {before, w - u * w, 0, 255}, second = {after, -u * w, 0, 255}; break;  // 18
  }
}

}  // namespace

float effect_animator::progress() const {
  if (!timing.fn) return 0;
  float elapsed = float(int32_t(uint32_t(now) - uint32_t(start_at)));
  const float total = float(int32_t(uint32_t(end) - uint32_t(start_at)));
  if (direction == rollback_forward || direction == rollback_backward) elapsed = total - elapsed;
  if (!(total > 0)) return 1;
  const float x = elapsed / total;
  return timing.mirrored ? 1 - timing(1 - x, 0, 1, 1) : timing(x, 0, 1, 1);
}

namespace {

// Draws the effect at the element's position P: false when it cannot, and the element then
// paints itself.
bool draw_effect(effect_animator& a, gool::graphics* g, html::element* e, point p) {
  if (!g || !a.before || !a.after || !a.effect || !a.timing.fn) return false;
  if (int32_t(uint32_t(a.now) - uint32_t(a.end)) >= 0) return false;
  const bool rollback =
      a.direction == effect_animator::rollback_forward || a.direction == effect_animator::rollback_backward;
  const html::style* reference = rollback ? a.old_style.ptr() : a.new_style.ptr();
  const html::style* used = e->current_style();
  if (used != reference && (!used || !reference || used->differs(*reference))) return false;
  const float s = a.progress();
  const point o{int32_t(int64_t(p.x) + a.origin_x), int32_t(int64_t(p.y) + a.origin_y)};
  const int32_t kind = a.effect->kind;
  if (kind == effect_blend || kind == effect_blend_atop) {
    const uint8_t alpha = byte_of(std::clamp(s, 0.0f, 1.0f));
    g->draw_image_at_int(a.before, o, kind == effect_blend ? uint8_t(255 - alpha) : uint8_t(255));
    g->draw_image_at_int(a.after, o, alpha);
    return true;
  }
  if (kind < effect_slide_top || kind > effect_scroll_right) return false;
  const bool backward = a.direction == effect_animator::backward || a.direction == effect_animator::rollback_backward;
  const int32_t drawn = backward ? paired_effect_kind(kind) : kind;
  picture_place first{}, second{};
  directional_pictures(drawn, s, float(a.width), float(a.height), a.before, a.after, first, second);
  gool::clip_guard clip(*g, {p.x, p.y, int32_t(int64_t(p.x) + a.width - 1), int32_t(int64_t(p.y) + a.height - 1)},
                        true, 255);
  const pointf of{float(o.x), float(o.y)};
  if (drawn >= 15)
    g->draw_image_at(first.image, {of.x + first.dx, of.y + first.dy}, first.opacity);
  else
    g->draw_image_at_int(first.image, o, first.opacity);
  g->draw_image_at(second.image, {of.x + second.dx, of.y + second.dy}, second.opacity);
  return true;
}

}  // namespace

bool effect_animator::draw(html::view*, gool::graphics* g, html::element* e, point at) {
  return capture == 0 && draw_effect(*this, g, e, at);
}

bool effect_animator::draw_content(html::view*, gool::graphics* g, html::element* e, point at) {
  return capture == 1 && draw_effect(*this, g, e, at);
}

}  // namespace html
