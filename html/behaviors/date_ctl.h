// html::behavior::date_ctl, the behaviour "date": a date field. A `caption` edits day, month and
// year as three groups of a masked edit, in the order and with the separator of the element's
// locale; a `button` opens a calendar in a `popup` child. The control keeps the date, answers the
// caption's group steps so that stepping respects the calendar, follows the popup calendar's
// picks and raises the change event.
#pragma once

#include <cstdint>

#include "html/behaviors/calendar_date.h"
#include "html/view/ctl.h"
#include "tool/value.h"

namespace html::behavior {

// The locale's short-date order and what follows from it: the mask and the group positions.
struct date_order {
  // 0 month-day-year, 1 day-month-year, 2 year-month-day; other values show and read nothing.
  int order = 1;
  char16_t separator = u'/';

  static date_order of_locale(tool::wchars locale);
  bool known() const { return order >= 0 && order <= 2; }
  // The group indices of year, month and day (an unknown order counts as day-month-year).
  int year_index() const { return order == 2 ? 0 : 2; }
  int month_index() const { return order == 0 ? 0 : 1; }
  int day_index() const { return order == 0 ? 1 : order == 2 ? 2 : 0; }
  // The five mask items: three integer groups ("day", "month", "year") and two separators.
  tool::value mask() const;
  // The three group values of the date in group order; undefined for an unknown order.
  tool::value groups_of(const calendar_date& d) const;
  // Reads a three-item list into the date as far as its items are defined; false for another
  // shape or an unknown order. `complete` tells whether all three were defined.
  bool read(const tool::value& groups, calendar_date& d, bool& complete) const;
  // Answers a masked edit's step of a group (kind +1, -1, +2, -2) by rewriting that group's value
  // in `groups`: days and months carry through the calendar, years stay within 0..9999. False,
  // nothing changed, for a group that is none of the three or a list of another shape.
  bool step(tool::value& groups, int group, int kind) const;
};

class date_ctl : public html::ctl {
 public:
  static constexpr int32_t max_year = 9999;

  tool::chars type_name() const override { return tool::chars("html::behavior::date_ctl"); }

  // ---- html::ctl
  tool::chars name() const override { return tool::chars("date"); }
  int control_kind() override { return 22; }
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

  // ---- The popup
  virtual bool open_popup(html::view* v, html::element* e) {
    show_popup(v, e);
    return true;
  }
  virtual void show_popup(html::view* v, html::element* e);
  virtual void hide_popup(html::view* v, html::element* e);

  // Shows the date in the caption (blank groups and :invalid when it is no valid date).
  void show_date(html::view* v, html::element* e, const calendar_date& d);
  // Reads the caption's groups into the record; stores it as `date` once all three are defined
  // and answers whether it is a valid date.
  bool read_date(html::view* v, html::element* e, calendar_date& rec);
  // The popup child, null when it was never opened.
  static html::element* find_popup(html::element* e);

  calendar_date date;
  calendar_date saved_date;
  int64_t tz = 0;

 private:
  void build_content(html::view* v, html::element* e);
  void hand_mask(html::view* v, html::element* e, html::element* caption);
  void forward_focus(html::view* v, html::element* e, bool gained, uint32_t cause);
  void set_invalid_bit(html::view* v, html::element* e, bool invalid);
  calendar_date blank() const;
};

// The maker set for "date".
tool::handle<html::ctl> make_date(html::element* e);
// Sets the maker of "date" (with a factory of its own where the platform registered none).
void register_date_maker();

}  // namespace html::behavior
