// html::offscreen_view: painting into a bitmap without a window, a settable clock and a single
// pending animation-timer request.
#include "html/view/offscreen_view.h"

#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "gool/image_limits.h"
#include "gool/resolution.h"
#include "html/dom/element.h"
#include "html/paint/animation.h"

namespace html {

offscreen_view::offscreen_view(gool::application* app, gool::geom::point_t<int> client,
                               gool::geom::point_t<int> ppi) {
  graphics_app = app;
  client_size = client;
  set_pixels_per_inch(ppi);
}

offscreen_view::~offscreen_view() = default;

void offscreen_view::set_client_size(gool::geom::point_t<int> size) { client_size = size; }

tool::handle<gool::graphics> offscreen_view::make_surface() {
  const gool::geom::point_t<int> size = client_size;
  if (!graphics_app || size.x < 1 || size.y < 1 || uint64_t(size.x) * uint64_t(size.y) > gool::image_pixel_limit())
    return nullptr;
  if (!target || target->size() != size) target = new gool::bitmap(size, true);
  if (!target->is_valid()) {
    target = nullptr;
    return nullptr;
  }
  return graphics_app->create_bitmap_bits_graphics(target, clear_color, true);
}

void offscreen_view::flush_updates() {
  // Taken first: laying an element out may queue it, or others, for the next pass.
  tool::array<update_entry> queued;
  queued.swap(updates);
  for (update_entry& u : queued)
    if (u.kind >= update_relayout && shows(u.element.ptr())) u.element->relayout_in_place(this);
}

bool offscreen_view::start_animation(html::element* e, html::animation* a, const html::style* new_style,
                                     const html::style* old_style) {
  if (is_window_minimized()) return false;
  return view::start_animation(e, a, new_style, old_style);
}

void offscreen_view::process_updates() {
  bool relayout = false;
  for (const update_entry& u : updates) relayout = relayout || u.kind >= update_relayout;
  flush_updates();
  if (relayout && root_element) root_element->layout_at_size(this, client_size);
}

void offscreen_view::animation_stepped(uint32_t now, html::element* e, html::animation* a, int32_t answer) {
  tick_log.push(tick_entry{now, e->debug_name(), tool::string(tool::chars(a->name())), answer});
}

bool offscreen_view::paint(html::element* what) {
  tool::handle<html::element> root = root_element;
  if (!root || (what && !shows(what))) return false;
  tool::handle<html::element> painted(what ? what : root.ptr());
  tool::handle<gool::graphics> g = make_surface();
  if (!g) return false;

  // For the paint: this view is the thread's view and resolution provider, and the surface knows
  // the tree it paints; each is put back on the way out.
  struct paint_scope {
    offscreen_view& v;
    current_view_scope current;
    gool::resolution_provider* provider;
    gool::graphics* graphics;
    paint_scope(offscreen_view& view, gool::graphics* g)
        : v(view), current(&view), provider(gool::set_current_resolution_provider(&view)),
          graphics(view.current_graphics) {
      view.current_graphics = g;
    }
    ~paint_scope() {
      v.current_graphics = graphics;
      v.release_paint_graphics();
      gool::set_current_resolution_provider(provider);
    }
  } scope(*this, g.ptr());
  g->begin_paint();
  g->painted_root = root.ptr();

  // Running animations are stepped first: what they change is laid out and painted now.
  if (has_animations()) on_animation_timer();
  flush_updates();
  root->layout_at_size(this, client_size);
  painted->paint(this, g.ptr(), painted->view_position(this));
  return true;
}

uint32_t offscreen_view::ms_clock() { return manual_clock ? clock_ms : view::ms_clock(); }

void offscreen_view::set_clock(uint32_t ms) {
  manual_clock = true;
  clock_ms = ms;
}

void offscreen_view::advance(uint32_t ms) {
  if (!manual_clock) set_clock(view::ms_clock());
  clock_ms += ms;
}

void offscreen_view::request_animation_timer(uint32_t) {
  if (timer_pending) return;
  timer_pending = true;
  ++timer_requests;
}

bool offscreen_view::fire_timer() {
  if (!timer_pending) return false;
  timer_pending = false;
  on_animation_timer();
  return true;
}

}  // namespace html
