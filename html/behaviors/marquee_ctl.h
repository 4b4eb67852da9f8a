// html::behavior::marquee_ctl ("marquee"): scrolls its element's content one pixel a step along one
// axis, at 48, 32 or 16 ms a step, around ("scroll"), sliding in ("slide") or back and forth
// ("alternate"), for a number of loops (100 when no play count is given). The pointer steers it:
// its place along the axis, in eighths of the element, picks direction and speed, the middle
// quarter holds, and leaving the element restores the configured motion.
#pragma once

#include <cstdint>

#include "html/paint/animation.h"
#include "html/view/ctl.h"
#include "tool/handle.h"

namespace html::behavior {

class marquee_ctl : public html::ctl {
 public:
  static constexpr uint32_t no_override = 255;
  static constexpr uint32_t not_given = 0x80000000u;
  static constexpr int32_t count_not_given = int32_t(0x80000000u);
  static constexpr int32_t default_loops = 100;
  enum style_code : uint32_t { style_scroll = 0, style_slide = 1, style_alternate = 2 };

  // Steps the marquee.
  class animator : public html::animation {
   public:
    explicit animator(marquee_ctl* owner) : marquee(owner) {}
    tool::chars type_name() const override { return tool::chars("html::behavior::marquee_ctl::animator"); }
    const char* name() const override { return "marquee"; }
    // Only a marquee without a play count stops when the window hides.
    bool stop_when_hidden(html::view*, html::element*) override;
    int32_t start(html::view* v, html::element* e, const html::style*, const html::style*) override;
    int32_t step(html::view* v, html::element* e, int32_t now) override;
    marquee_ctl* marquee;  // cleared when the marquee goes first
  };

  marquee_ctl();
  ~marquee_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::marquee_ctl"); }
  tool::chars name() const override { return tool::chars("marquee"); }
  bool is_control() const override { return false; }
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool draw_content(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;

  // The axis, direction, speed, play count and style from the element's parameters and style;
  // the axis is given hidden-scroll overflow in the runtime style.
  virtual void read_parameters(html::view* v, html::element* e);
  // One step: the delay to the next, 0 to end.
  int32_t step(html::view* v);
  // The pointer at a coordinate along the axis of an element that long: direction and speed.
  void steer(int32_t coordinate, int32_t size);
  // The delay of a speed: 48, 32 or 16 ms; 0 for none.
  static int32_t delay_of(uint32_t speed);

  html::element* element = nullptr;
  bool horizontal = true;
  uint32_t direction_override = no_override;
  bool forward = true;
  uint32_t speed = not_given;
  uint32_t dynamic_speed = not_given;
  int32_t play_count = count_not_given;
  int32_t loops = 0;
  uint32_t style = not_given;
  tool::handle<animator> motion;
  bool start_posted = false;
};

// Sets the maker of "marquee".
void register_marquee_maker();

}  // namespace html::behavior
