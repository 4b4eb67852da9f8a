// html::behavior::progress_ctl: the progress bar behind "progress". It paints a share of the
// element's foreground (its foreground colour or image) in proportion to value / max, and while the
// element is :busy slides its list-style image across the bar (the sweep, run by the animator
// named "progress").
#pragma once

#include <cstdint>

#include "html/paint/animation.h"
#include "html/view/ctl.h"
#include "tool/handle.h"

namespace html::behavior {

class progress_ctl : public html::ctl {
 public:
  // The sweep's phase when none is in progress.
  static constexpr int32_t no_sweep = INT32_MIN;
  // Sweep timing: the step moves the image 4 dip every 32 ms and pauses a second between sweeps.
  static constexpr int32_t sweep_step_dip = 4;
  static constexpr int32_t sweep_period_ms = 32;
  static constexpr int32_t sweep_pause_ms = 1000;

  // Slides the image across the bar: steps the phase and repaints while the sweep should go on.
  class phase_animator : public html::animation {
   public:
    explicit phase_animator(progress_ctl* owner) : control(owner) {}
    tool::chars type_name() const override { return tool::chars("html::behavior::progress_ctl::phase_animator"); }
    const char* name() const override { return "progress"; }
    int32_t start(html::view* v, html::element* e, const html::style*, const html::style*) override;
    int32_t step(html::view* v, html::element* e, int32_t now) override;
    void stop(html::view* v, html::element* e) override;
    // The control it moves; cleared when the control goes first.
    progress_ctl* control;
  };

  ~progress_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::progress_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("progress"); }
  int control_kind() override { return 14; }
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  void on_attribute_change(html::view* v, html::element* e, int attribute_id) override;
  bool draw_foreground(html::view* v, html::element* e, gool::graphics* g, gool::geom::point_t<int> at) override;
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;

  // The element's max: "max" as a number (1 by default), then "maxvalue" over it.
  static double max_of(html::element* e);
  // The filled part of an area for a value: kept inside the area, empty (right < left or
  // bottom < top) for nothing to fill. Horizontal when wider than tall, from the right edge in
  // right-to-left, else from the bottom.
  static gool::geom::rect_t<int> filled_part(gool::geom::rect_t<int> area, double value, double max, bool rtl);

  int32_t phase = no_sweep;
  double value = 0;
  tool::handle<phase_animator> animator;

 private:
  // One step of the sweep: the delay to the next, 0 to end it.
  int32_t step_sweep(html::view* v, html::element* e);
  void stop_sweep(html::view* v, html::element* e);
};

// The maker set for "progress".
tool::handle<html::ctl> make_progress(html::element* e);
// Sets the maker of "progress" (with a factory of its own where the platform registered none).
void register_progress_maker();

}  // namespace html::behavior
