// The effect animators' life: which effect and timing a start takes, the two pictures of the
// element or its content, the steps, reversal, and the worker that runs an update between the
// pictures. The drawing of the pictures is in effect_drawing.cpp.
#include "html/paint/effect_animator.h"

#include <algorithm>

#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "html/css/style.h"
#include "html/css/transition_def.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/element_extents.h"
#include "html/layout/layout_factory.h"
#include "html/view/view.h"
#include "gool/rect_ops.h"

namespace html {

namespace {

using rect = gool::geom::rect_t<int>;
using point = gool::geom::point_t<int>;

constexpr const char* effect_names[] = {
    "blend",          "blend-atop",        "slide-top",       "slide-bottom",     "slide-left",  "slide-right",
    "slide-over-top", "slide-over-bottom", "slide-over-left", "slide-over-right", "remove-top",  "remove-bottom",
    "remove-left",    "remove-right",      "scroll-top",      "scroll-bottom",    "scroll-left", "scroll-right",
};

// A surface over the bitmap from the view's graphics application: one that writes into the
// bitmap's own pixels, so that any later surface draws the picture (a surface kept in the backend
// of the surface being painted leaves its drawing with that surface only); else, when the backend
// has none, one over the surface being painted.
tool::handle<gool::graphics> picture_surface(html::view* v, gool::bitmap* b) {
  gool::application* app = v ? v->graphics_application() : nullptr;
  if (!app || !b) return nullptr;
  tool::handle<gool::graphics> g = app->create_bitmap_bits_graphics(b, 0, true);
  if (!g && v->current_graphics) g = app->create_bitmap_graphics(v->current_graphics, b, 0);
  return g;
}

// The effect's timing and duration: the forward set, or the backward one (a duration of -1 there
// meaning the forward duration). Unset and negative durations count as 0.
void take_timing(const html::animated_effect& x, bool forward_set, ease::timing_function& timing, int32_t& duration) {
  timing = forward_set ? x.easing : x.easing2;
  duration = forward_set || x.duration2 == -1 ? x.duration : x.duration2;
  if (duration < 0) duration = 0;
}

}  // namespace

const char* effect_name(int32_t kind) {
  return kind >= 1 && kind <= 18 ? effect_names[kind - 1] : nullptr;
}

int32_t paired_effect_kind(int32_t kind) {
  if (kind < 3 || kind > 18) return kind;
  return kind % 2 ? kind + 1 : kind - 1;
}

bool effect_capture_fits(int32_t width, int32_t height) {
  return width >= 1 && height >= 1 && width <= 16384 && height <= 16384 && int64_t(width) * height <= (int64_t(1) << 24);
}

const void* effect_animator::tag() {
  static const char token = 0;
  return &token;
}

// ---- Starting and capturing

int32_t effect_animator::start(html::view* v, html::element* e, const html::style* new_style_in,
                               const html::style* old_style_in) {
  const html::animated_effect* x = nullptr;
  bool forward_set = true;
  if (uses_given_effect() && effect) {
    x = effect.ptr();
  } else {
    const html::animated_effect* of_new = new_style_in ? new_style_in->content_effect.ptr() : nullptr;
    const html::animated_effect* of_old = old_style_in ? old_style_in->content_effect.ptr() : nullptr;
    switch (direction) {
      case direction_unset:
        if (of_new) {
          direction = forward;
          x = of_new;
        } else {
          direction = backward;
          x = of_old;
          forward_set = false;
        }
        break;
      case forward:
      case int32_t(0x80000001u):
        x = of_new;
        break;
      case rollback_forward:
      case backward:
      case rollback_backward:
        x = of_old;
        forward_set = false;
        break;
      default:
        break;
    }
    effect = const_cast<html::animated_effect*>(x);
  }
  if (x) take_timing(*x, forward_set, timing, duration);
  start_at = now = int32_t(v ? v->ms_clock() : 0);
  end = int32_t(uint32_t(start_at) + uint32_t(duration));
  old_style = const_cast<html::style*>(old_style_in);
  new_style = const_cast<html::style*>(new_style_in);
  if (!e || !v || !e->view()) return 0;
  const int32_t kind = x ? x->kind : 0;
  if (kind == effect_blend || kind == effect_blend_atop)
    capture_whole(v, e);
  else if (kind >= effect_slide_top && kind <= effect_scroll_right)
    capture_content(v, e);
  return step(v, e, now);
}

namespace {

// Pictures being painted on this thread. A paint styles what it draws, and a style change met
// there starts no effect of its own: the capture's relayout would pull the layout out from under
// the paint that walks it.
thread_local int pictures_painting = 0;

// Paints one picture of the element (whole) or of its content into the bitmap, the rectangle's
// top-left corner at the bitmap's origin; false when the view gives no surface.
bool paint_picture(html::view* v, html::element* e, gool::bitmap* b, point p, point origin, const rect* bounds,
                   bool whole) {
  tool::handle<gool::graphics> g = picture_surface(v, b);
  if (!g) return false;
  struct painting_scope {
    painting_scope() { ++pictures_painting; }
    ~painting_scope() { --pictures_painting; }
  } painting;
  g->set_offset({-p.x, -p.y});
  if (bounds) g->bounds = *bounds;
  g->begin_paint();
  gool::graphics* was = v->current_graphics;
  v->current_graphics = g.ptr();
  const point at{gool::geom::saturate_i32(int64_t(p.x) - origin.x), gool::geom::saturate_i32(int64_t(p.y) - origin.y)};
  if (whole)
    e->paint(v, g.ptr(), at, false);
  else
    e->draw_content(v, g.ptr(), at, false);
  e->paint_outlines(v, g.ptr(), at, true, true, true);
  v->release_paint_graphics();
  v->current_graphics = was;
  return true;
}

}  // namespace

void effect_animator::drop_pictures() {
  before = nullptr;
  after = nullptr;
}

void effect_animator::capture_whole(html::view* v, html::element* e) {
  capture = 0;
  const point p = e->view_position(v);
  const rect r1 = gool::geom::moved_saturated(html::ink_box(v, e, 0), p);
  if (r1.empty()) return;
  show_old_style(v, e);
  const rect r2 = gool::geom::moved_saturated(html::ink_box(v, e, 0), p);
  const rect r = gool::geom::united(r1, r2);
  origin_x = gool::geom::saturate_i32(int64_t(r.left) - p.x);
  origin_y = gool::geom::saturate_i32(int64_t(r.top) - p.y);
  const int64_t w = int64_t(r.right) - r.left + 1, h = int64_t(r.bottom) - r.top + 1;
  width = int32_t(std::min<int64_t>(w, INT32_MAX));
  height = int32_t(std::min<int64_t>(h, INT32_MAX));
  // Too large a rectangle takes no pictures; the element goes on to its new style.
  if (!effect_capture_fits(width, height)) {
    show_new_style(v, e);
    return;
  }
  before = new gool::bitmap({width, height}, true);
  after = new gool::bitmap({width, height}, true);
  if (!before->is_valid() || !after->is_valid() ||
      !paint_picture(v, e, before, p, {origin_x, origin_y}, &r, true)) {
    drop_pictures();
    return;
  }
  show_new_style(v, e);
  new_style = e->current_style();
  if (!paint_picture(v, e, after, p, {origin_x, origin_y}, &r, true)) drop_pictures();
}

void effect_animator::capture_content(html::view* v, html::element* e) {
  capture = 1;
  const point p = e->view_position(v);
  const rect r1 = gool::geom::moved_saturated(e->content_box(v, 0), p);
  show_old_style(v, e);
  const rect r2 = gool::geom::moved_saturated(e->content_box(v, 0), p);
  const rect r = gool::geom::united(r1, r2);
  origin_x = gool::geom::saturate_i32(int64_t(r.left) - p.x);
  origin_y = gool::geom::saturate_i32(int64_t(r.top) - p.y);
  const int64_t w = int64_t(r.right) - r.left + 1, h = int64_t(r.bottom) - r.top + 1;
  width = int32_t(std::clamp<int64_t>(w, 0, INT32_MAX));
  height = int32_t(std::clamp<int64_t>(h, 0, INT32_MAX));
  if (!effect_capture_fits(width, height)) {
    show_new_style(v, e);
    return;
  }
  before = new gool::bitmap({width, height}, true);
  after = new gool::bitmap({width, height}, true);
  if (!before->is_valid() || !after->is_valid() || !paint_picture(v, e, before, p, {origin_x, origin_y}, nullptr, false)) {
    drop_pictures();
    return;
  }
  show_new_style(v, e);
  new_style = e->current_style();
  if (!paint_picture(v, e, after, p, {origin_x, origin_y}, nullptr, false)) drop_pictures();
}

// ---- Showing the two states

bool effect_animator::show_old_style(html::view*, html::element* e) {
  if (old_style) e->used_ = old_style;
  return true;
}

bool effect_animator::show_new_style(html::view* v, html::element* e) {
  if (new_style) e->used_ = new_style;
  e->restyle(v);
  html::ensure_styled(e, v);
  v->update_layout_now(false);
  return true;
}

// ---- Steps and reversal

void effect_animator::refresh(html::view* v, html::element* e) {
  if (!v || width < 1 || height < 1) return;
  v->refresh_area(e, {origin_x, origin_y, gool::geom::saturate_i32(int64_t(origin_x) + width - 1), gool::geom::saturate_i32(int64_t(origin_y) + height - 1)});
}

int32_t effect_animator::step(html::view* v, html::element* e, int32_t t) {
  if (!before || !after) return 0;
  now = t;
  refresh(v, e);
  return int32_t(uint32_t(end) - uint32_t(now)) >= 0 ? 16 : 0;
}

bool effect_animator::reverse(html::view* v, html::element* e, const html::style* s) {
  int32_t next;
  const html::style* reference;
  switch (direction) {
    case direction_unset:
    case forward:
      next = rollback_forward, reference = old_style.ptr();
      break;
    case rollback_forward:
      next = forward, reference = new_style.ptr();
      break;
    case backward:
      next = rollback_backward, reference = old_style.ptr();
      break;
    case rollback_backward:
      next = backward, reference = new_style.ptr();
      break;
    default:
      return false;
  }
  if (s != reference && (!s || !reference || s->differs(*reference))) return false;
  direction = next;
  // The time mirrored about now: the picture continues from where it is, running back.
  const uint32_t twice_now = uint32_t(now) * 2u;
  const int32_t old_start = start_at;
  start_at = int32_t(twice_now - uint32_t(end));
  end = int32_t(twice_now - uint32_t(old_start));
  refresh(v, e);
  return true;
}

// ---- The worker

int32_t effect_animator_worker::start(html::view* v, html::element* e, const html::style* new_style_in,
                                      const html::style* old_style_in) {
  return effect_animator::start(v, e, new_style_in, old_style_in);
}

bool effect_animator_worker::run_update(html::view* v, html::element* e) {
  if (update_ran) return true;
  update_ran = true;
  return update ? update(v, e) : true;
}

bool effect_animator_worker::show_new_style(html::view* v, html::element* e) {
  int32_t w = 0, h = 0;
  if (html::layout_data* d = e->ldata.ptr()) w = d->width, h = d->height;
  if (!run_update(v, e)) return false;
  e->restyle(v);
  html::ensure_styled(e, v);
  // The second picture keeps the old size.
  if (html::layout_data* d = e->ldata.ptr()) d->width = w, d->height = h;
  v->update_layout_now(false);
  return true;
}

namespace {

bool animations_on(html::view* v) { return !v->animations_disabled; }

// Runs the update at once: inside a deferred-changes bracket, the view's updates committed after.
void run_directly(html::view* v, html::element* e, const effect_update& u) {
  tool::handle<html::view> hold_view(v);
  tool::handle<html::element> hold(e);
  const bool bracket = v->begin_deferred_changes(e);
  if (u) u(v, e);
  if (bracket) v->end_deferred_changes();
  v->update_layout_now(false);
}

}  // namespace

void create_effect_animator_worker(html::element* e, html::view* v, effect_update u, html::animated_effect* x,
                                   int32_t direction) {
  if (!e || !v) {
    if (u && v) u(v, e);
    return;
  }
  tool::handle<html::view> hold_view(v);
  tool::handle<html::element> hold(e);
  const html::style* used = e->current_style();
  const bool styled_effect = used && used->content_effect && used->content_effect->kind != 0;
  if (animations_on(v) && (x || styled_effect)) {
    tool::handle<effect_animator_worker> worker(new effect_animator_worker(u));
    worker->effect = x;
    worker->direction = direction;
    v->start_animation(e, worker, used, e->previous_computed_.ptr());
    // A worker that could not start, or stopped before its second picture, still owes the update.
    if (worker->update_ran) return;
    worker->update_ran = true;
  }
  run_directly(v, e, u);
}

bool effect_style_change(html::view* v, html::element* e, const html::style* new_style,
                         const html::style* old_style) {
  if (!v || !e || !new_style || !new_style->content_effect || new_style->content_effect->kind == 0) return false;
  // The change is measured from the used style, or from the old style when the cascade has
  // already made the new one the used style.
  const html::style* used = e->current_style();
  const html::style* from = used && used != new_style && used != html::style::shared_empty() ? used : old_style;
  if (!from || from == html::style::shared_empty() || html::style::change_class(*new_style, *from) != 1) return false;
  tool::handle<html::element> hold(e);
  for (html::animation* a = e->rare().animations.ptr(); a; a = a->next.ptr()) {
    if (!a->interface_of(effect_animator::tag())) continue;
    tool::handle<effect_animator> running(static_cast<effect_animator*>(a));
    if (!running->reverse(v, e, new_style)) v->stop_animation(e, running);
    return true;
  }
  // Inside another element's picture the element shows its new style at once.
  if (pictures_painting > 0) return false;
  tool::handle<effect_animator> animator(new effect_animator());
  animator->direction = effect_animator::forward;
  v->start_animation(e, animator, new_style, old_style);
  return true;
}

}  // namespace html
