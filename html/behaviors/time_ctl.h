// html::behavior::time_ctl, the behaviour "time": a time-of-day field. A `caption` edits hour,
// minute, optionally second and, on 12-hour locales, the AM/PM marker as groups of a masked edit;
// a "plus" and a "minus" `button` step the current group. The control converts between its time
// and the caption's group values, answers group steps so that they carry between the fields,
// selects a default group on focus and raises the change event.
#pragma once

#include <cstdint>

#include "html/view/ctl.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html::behavior {

struct clock_time {
  int32_t hour = -1;  // -1 unset
  int32_t minute = -1;
  int32_t second = -1;
  int64_t tz = 0;  // ticks

  // 0..23, 0..59, 0..59 (compared unsigned, so an unset field is out of range).
  bool in_range() const { return uint32_t(hour) <= 23 && uint32_t(minute) <= 59 && uint32_t(second) <= 59; }
};

// The locale's clock and the "-no-seconds" choice: the mask's groups, their order and the group
// values of a time.
struct time_layout {
  bool clock_24 = true;
  int mark_position = 0;  // 1 before the time, 0 after it
  tool::wstring am = tool::wstring(u"AM"), pm = tool::wstring(u"PM");
  bool seconds = true;

  static time_layout of(tool::wchars locale, bool seconds);
  // The mask items: groups "hour", "minute" ["second"] and "ampm" with ":" and " " between.
  tool::value mask() const;
  // The group values of an in-range time; undefined for an unknown marker position.
  tool::value groups_of(const clock_time& t) const;
  // Reads group values back; -1 fields for a value of the wrong shape and from the first
  // undefined field on. The group indices of hour, minute and second go to `indices` when given.
  clock_time parse_groups(const tool::value& groups, int* indices = nullptr) const;
  // Answers a masked edit's step of a group (kind +1, -1, +2, -2) on the fixed day 2000-01-01, so
  // that fields carry, and writes every group back. False for the marker or another group.
  bool step(tool::value& groups, int group, int kind) const;
};

// "now" (UTC now plus tz) or "%d:%d[:%d]" (second 0 when left out; no range check). On failure
// the time is left as it was.
bool parse_time(tool::wchars text, clock_time& t);

class time_ctl : public html::ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::time_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("time"); }
  int control_kind() override { return 23; }
  bool attached(html::view* v, html::element* e) override;
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool is_focusable(html::element*) override { return true; }
  bool set_value(html::view* v, html::element* e, const tool::value& val) override;
  bool get_value(html::view* v, html::element* e, tool::value& out) override;
  bool is_empty(html::element*, bool& out) override;
  void on_lang_changed(html::view* v, html::element* e) override;

  // ---- html::event_handler
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  bool on_command(html::view* v, html::element* e, html::event_command& evt) override;
  bool on_focus(html::view* v, html::element* e, html::event_focus& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;

  time_layout layout_of(html::element* e) const;
  // Shows the time in the caption (blank groups when out of range) and stores it.
  void show_time(html::view* v, html::element* e, const clock_time& t);
  // Shows and stores the time, then repaints and measures the element again.
  void set_time(html::view* v, html::element* e, const clock_time& t);
  // Reads the caption into the record; true when the time read is in range.
  bool read_caption(html::view* v, html::element* e, clock_time& rec) const;

  clock_time time;
  int64_t tz = 0;

 private:
  void build_content(html::view* v, html::element* e);
  void forward_focus(html::view* v, html::element* e, bool gained, uint32_t cause);
  void select_default_group(html::view* v, html::element* e, html::element* caption);
};

// The maker set for "time".
tool::handle<html::ctl> make_time(html::element* e);
// Sets the maker of "time" (with a factory of its own where the platform registered none).
void register_time_maker();

}  // namespace html::behavior
