// html::offscreen_view: a view that paints its document into a bitmap in memory, for tests and
// tools that need no display. It has a client size and resolution of its own (the resolution
// provider of its documents), counts as a visible window, draws through the graphics
// application's surface over its bitmap, and reads a clock the caller may set by hand; it keeps
// one pending animation-timer request that the caller fires. The code is one template over the
// view it extends: html::offscreen_view over html::view, and the script-enabled view's offscreen
// form over that view.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gool/bitmap.h"
#include "gool/geom.h"
#include "gool/graphics.h"
#include "html/view/view.h"
#include "tool/handle.h"

namespace gool {
class application;
}  // namespace gool

namespace html {

template <class Base>
class offscreen_view_t : public Base {
 public:
  // A view of the client size at the resolution, drawing through the application (which may be
  // null: then there is nothing to paint on); the further arguments go to the base view.
  template <class... BaseArgs>
  offscreen_view_t(gool::application* app, gool::geom::point_t<int> client, gool::geom::point_t<int> ppi,
                   BaseArgs&&... base_args)
      : Base(std::forward<BaseArgs>(base_args)...) {
    this->graphics_app = app;
    this->client_size = client;
    this->set_pixels_per_inch(ppi);
  }
  ~offscreen_view_t() override;

  tool::chars type_name() const override { return tool::chars("html::offscreen_view"); }

  // Paints the given element, or the root element, into the bitmap: running animations are
  // stepped (on_animation_timer while has_animations answers true), overdue timers are serviced
  // (every 16th paint of the thread), the queued updates are flushed, the root is laid out at
  // the client size, and the element's paint runs at its position in view coordinates. False when
  // there is no root or no surface for the client size (the animations and timers are served all
  // the same).
  bool paint(html::element* what = nullptr);
  using Base::paint;
  // The surface over the bitmap while a paint runs.
  gool::graphics* drawing_surface() override { return surface; }
  // What the last paint drew: a bitmap of the client size, or null before the first paint.
  gool::bitmap* picture() const { return target.ptr(); }
  // The colour the bitmap is cleared to before each paint.
  uint32_t clear_color = 0xFFFFFFFFu;

  // A new client size; the bitmap is made anew on the next paint.
  void set_client_size(gool::geom::point_t<int> size);
  gool::geom::point_t<int> viewport_size() override { return this->client_size; }

  // The window stand-in: present, visible and not minimised until a caller says otherwise.
  bool has_window = true;
  bool visible = true;
  bool minimized = false;
  void* window_handle() override { return has_window ? this : nullptr; }
  bool is_window_visible() override { return has_window && visible; }
  bool is_window_minimized() override { return has_window && minimized; }

  // The clock: the process's until set_clock, then only what set_clock and advance make it;
  // advance fires the platform timers that fall due on the way, each at its due time.
  uint32_t ms_clock() override;
  void set_clock(uint32_t ms);
  void advance(uint32_t ms);

  // The animation timer: one request is kept pending (its delay ignored) until fire_timer or
  // cancel_animation_timer; a request while one is pending changes nothing.
  void request_animation_timer(uint32_t delay_ms) override;
  void cancel_animation_timer() override { timer_pending = false; }
  // Runs on_animation_timer for the pending request, which it clears first (the handler may ask
  // again); false when none was pending.
  bool fire_timer();
  bool timer_pending = false;
  // The requests taken since the view was made.
  int timer_requests = 0;

  // Platform timers: armed ones by system id with their period and due time. advance() fires
  // those that fall due within the advanced time, in due order, through on_timer.
  struct platform_timer {
    uint64_t system_id = 0;
    uint32_t period = 0;
    uint32_t due = 0;
  };
  std::vector<platform_timer> platform_timers;
  // Every arm ("arm <id> <period>") and stop ("stop <id>") the view asked for.
  std::vector<std::string> timer_log;
  void arm_platform_timer(uint64_t system_id, uint32_t period_ms, uint64_t handle) override;
  // Whether the platform timer of the id is armed.
  bool timer_armed(uint64_t system_id) const;
  // Idle passes: scheduling counts; run_idle runs do_idle_now while a pass is requested (at most
  // `limit` passes) and answers how many ran.
  void schedule_idle() override { ++idle_schedules; }
  int run_idle(int limit = 100);
  int idle_schedules = 0;
  // Window repaints asked for: whole-window refreshes and invalidated rectangles.
  int whole_refreshes = 0;
  std::vector<gool::geom::rect_t<int>> invalidated;
  void refresh() override { ++whole_refreshes; }
  void invalidate(const gool::geom::rect_t<int>& r) override { invalidated.push_back(r); }
  bool full_repaint = false;
  bool always_full_repaint() override { return full_repaint; }

  // Animations: none start while the window is minimised.
  bool start_animation(html::element* e, html::animation* a, const html::style* new_style,
                       const html::style* old_style) override;
  // Every step of a tick: the clock, the element's debug name, the animation's name and the answer.
  struct tick_entry {
    uint32_t now = 0;
    tool::string element;
    tool::string animation;
    int32_t answer = 0;
  };
  tool::array<tick_entry> tick_log;
  void animation_stepped(uint32_t now, html::element* e, html::animation* a, int32_t answer) override;
  // The hover checks asked for.
  int hover_checks = 0;
  void recheck_mouse(bool force) override {
    ++hover_checks;
    Base::recheck_mouse(force);
  }

 private:
  // The surface over the bitmap for one paint, the bitmap made (anew when the size changed);
  // null when the application makes none or the size is empty or too large.
  tool::handle<gool::graphics> make_surface();

  tool::handle<gool::bitmap> target;
  gool::graphics* surface = nullptr;
  bool manual_clock = false;
  uint32_t clock_ms = 0;
};

extern template class offscreen_view_t<view>;

// The offscreen form of the plain view.
class offscreen_view : public offscreen_view_t<view> {
 public:
  offscreen_view(gool::application* app, gool::geom::point_t<int> client, gool::geom::point_t<int> ppi)
      : offscreen_view_t<view>(app, client, ppi) {}
};

}  // namespace html
