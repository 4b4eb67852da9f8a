// html::behavior::vlist_ctl ("virtual-list"): a long list of data items shown through a window of
// at most 80 child elements. The page makes the items: the list sends "contentrequired" to its own
// element with {length, start, where} and the handler adds or replaces children and answers
// {morebefore, moreafter}. The list scrolls its children in pixels, fetches a batch when the scroll
// runs past either end of the buffer, drops children beyond the buffer limit, keeps its vertical
// bar in item units, and scrolls on with inertia after wheel notches and pans (a rubber band at
// the true ends of the data for precise input). Script sees it as class "vlist".
#pragma once

#include <cstdint>

#include "html/paint/animation.h"
#include "html/view/ctl.h"
#include "tool/handle.h"
#include "tool/value.h"
#include "tool/weak.h"

namespace html::behavior {

class vlist_ctl : public html::ctl {
 public:
  static constexpr int32_t batch_size = 40;
  static constexpr int32_t buffer_limit = 80;
  static constexpr int32_t step_ms = 16;
  static constexpr int32_t sample_ring = 8;
  static constexpr int32_t notch = 120;
  static constexpr uint32_t precise_input_bit = 0x40;  // in the wheel event's key state
  static constexpr float precise_decay = 0.95f;
  static constexpr float notch_decay = 0.91f;
  static constexpr float notch_divisor = 800.0f;
  enum settle_mode : int32_t { settle_none = 0, settle_start = 1, settle_end = 2 };

  // The inertia, the settling back after an overscroll: steps the list every 16 ms.
  class animator : public html::animation {
   public:
    explicit animator(vlist_ctl* owner) : list(owner) {}
    tool::chars type_name() const override { return tool::chars("html::behavior::vlist_ctl::animator"); }
    const char* name() const override { return "vlist"; }
    int32_t start(html::view* v, html::element* e, const html::style*, const html::style*) override;
    int32_t step(html::view* v, html::element* e, int32_t now) override;
    void stop(html::view* v, html::element* e) override;
    vlist_ctl* list;  // cleared when the list goes first
  };

  struct sample {
    int32_t dx = 0, dy = 0, dt = 0;
  };

  vlist_ctl();
  ~vlist_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::vlist_ctl"); }
  tool::chars name() const override { return tool::chars("virtual-list"); }
  int control_kind() override { return 19; }
  bool is_focusable(html::element*) override { return true; }
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool on_size(html::view* v, html::element* e) override;
  bool on_scroll(html::view* v, html::element* e, html::event_scroll& evt) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
  vom_passport_t* asset_get_passport() override;

  // ---- The buffer
  // Sends "contentrequired" (where -1 before, 1 after, 0 replace; start undefined for none) and
  // takes the answer's counts; the number of children added.
  int32_t request_items(html::view* v, int32_t where, const tool::value& start);
  // Scrolls by a pixels towards the start (the end), fetching, trimming and overscrolling.
  void scroll_up(html::view* v, int32_t a, const tool::value& start);
  void scroll_down(html::view* v, int32_t a, const tool::value& start);
  // Sets the scroll position (kept in range unless the input is precise) and the bar.
  void scroll_to(html::view* v, gool::geom::point_t<int> pt);
  // Replaces the children with the items from the data index and shows them from the top.
  void navigate_to(html::view* v, int32_t index);
  // The first fill, posted by attach.
  void initial_fill(html::view* v);
  // The first and last children wholly inside the visible area; both the last one overlapping it
  // when none is whole; null without children.
  html::element* first_visible(html::view* v) const;
  html::element* last_visible(html::view* v) const;
  bool set_items_before(html::view* v, int32_t n);
  bool set_items_after(html::view* v, int32_t n);

  // ---- Geometry of the list's content, in pixels
  int32_t child_count() const;
  int32_t content_height(html::view* v) const;
  int32_t list_height(html::view* v) const;
  gool::geom::point_t<int> position() const;

  // ---- Inertia
  void push_sample(int32_t dx, int32_t dy, int32_t now);
  // The launch velocity from the newest two samples, in px per ms.
  void velocity_from_samples(html::view* v);
  int32_t end_of_inertia(html::view* v);
  int32_t settle_step(html::view* v);
  int32_t animation_step(html::view* v, int32_t now);
  void start_animation(html::view* v);
  void reset_motion();

  html::element* element = nullptr;
  int32_t settle_distance = 0;
  int32_t items_before = 0;
  int32_t items_after = 0;
  tool::weak_handle<html::element> first_anchor, last_anchor;
  bool kinetic = false;
  bool bottom_anchored = false;
  sample samples[sample_ring];
  int32_t sample_count = 0;
  int32_t last_sample_time = 0;
  float vx = 0, vy = 0;
  int32_t settle_speed = 0;
  bool running = false;
  int32_t settle = settle_none;
  tool::handle<animator> motion;

 private:
  void update_bar(html::view* v);
  void repaint(html::view* v);
  bool has_vbar() const;
  bool has_hbar() const;
};

// Sets the maker of "virtual-list".
void register_vlist_maker();

}  // namespace html::behavior
