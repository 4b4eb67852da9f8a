// html::behavior::calendar_ctl: the month calendar behind "calendar". It owns the cursor date,
// the four views (days, months, years, decades) and the current zoom level; keys, mouse and wheel
// become view operations, ACTIVATE_CHILD changes the level, and the element's value is the
// cursor's day.
#pragma once

#include <cstdint>

#include "html/behaviors/calendar_views.h"
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "tool/handle.h"
#include "tool/weak.h"

namespace html::behavior {

class calendar_ctl : public html::ctl, public view_parent {
 public:
  // Zoom levels, also the order of `views`.
  enum mode_t : int32_t { mode_days = 0, mode_months = 1, mode_years = 2, mode_century = 3 };
  static constexpr int mode_count = 4;

  ~calendar_ctl() override;
  tool::chars type_name() const override { return tool::chars("html::behavior::calendar_ctl"); }

  // The mode of a name ("days", "months", "years", "century"), -1 for any other.
  static int mode_of(tool::wchars name);
  static const char* mode_name(int mode);

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("calendar"); }
  int control_kind() override { return 22; }
  vom_passport_t* asset_get_passport() override;
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  bool is_focusable(html::element* e) override;
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  bool set_text(html::view* v, html::element* e, tool::wchars text) override;
  bool is_empty(html::element* e, bool& out) override;
  void on_lang_changed(html::view* v, html::element* e) override;
  bool get_intrinsic_width(html::view* v, html::element* e, int32_t& out) override;
  bool get_intrinsic_height(html::view* v, html::element* e, int32_t& out) override;

  // ---- html::event_handler
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;

  // Queues UI_STATE_CHANGED from the element.
  virtual void notify_state(html::view* v, int reason);
  // Repaints the whole element.
  virtual void refresh(html::view* v);

  // ---- Script
  // Moves the cursor by n cells of the current view (reason 2); false without a view.
  bool step_cells(int n);
  // Sets the mode by name and shows it; false (nothing changed) for an unknown name or without
  // a view.
  bool set_mode_name(tool::wchars name);

  html::element* element() const { return self_.ptr(); }
  time_view* current() const { return views[mode].ptr(); }

  tool::handle<time_view> views[mode_count];
  int32_t mode = mode_days;
  bool has_views = false;
  bool pressed = false;
  int32_t recorded_width = 0;
  int32_t recorded_height = 0;
  int64_t tz = 0;

 private:
  // Attach steps after the children are gone: views, mode, zone, cursor, first rendering, sizes.
  void build(html::view* v, html::element* e, bool keep_mode);
  // Makes the view of `m` current, renders it for the cursor and selects it silently.
  void show_mode(html::view* v, html::element* e, int m);
  // Shows the cursor in the current view: its update, then a silent select.
  void show_cursor(html::view* v, html::element* e);
  void record_sizes(html::view* v, html::element* e);

  tool::weak_handle<html::element> self_;
  bool measuring_ = false;
};

// The maker set for "calendar".
tool::handle<html::ctl> make_calendar(html::element* e);
// Sets the maker of "calendar" (with a factory of its own where the platform registered none).
void register_calendar_maker();

}  // namespace html::behavior
