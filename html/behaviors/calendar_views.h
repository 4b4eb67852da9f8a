// The calendar's four grids: days of a month, months of a year, twelve years and twelve decades.
// Each view writes its grid as markup into the calendar element, finds cells again by selectors,
// marks the current cell and turns clicks, cell activation and moves into changes of the cursor
// that the calendar (its view_parent) holds.
#pragma once

#include <cstdint>
#include <string>

#include "html/behaviors/calendar_date.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace html {
class element;
class event_mouse;
class view;
}  // namespace html

namespace html::behavior {

// No event for the selection.
inline constexpr int reason_silent = -1;

// What the views need of the calendar that shows them: the cursor and the events it raises.
class view_parent {
 public:
  virtual ~view_parent() = default;
  // Queues ACTIVATE_CHILD with the reason from the calendar element (the calendar zooms).
  virtual void zoom(html::view* v, html::element* e, int reason);
  virtual void zoom_in(html::view* v, html::element* e) { zoom(v, e, 0); }
  // Queues SELECT_VALUE_CHANGED with the reason from the calendar element.
  virtual void notify_changed(html::view* v, html::element* e, int reason);
  // From the target up to the calendar (excluded): the first td, th or caption; null otherwise.
  virtual html::element* find_cell(html::element* calendar, html::element* target);

  calendar_date cursor;
};

// The first day of the week, 0 Monday … 6 Sunday: "-firstdayofweek" 1..7 of the calendar (of the
// date input owning its popup), else the locale's.
int first_day_of_week(html::element* calendar);

class time_view : public virtual tool::resource {
 public:
  explicit time_view(view_parent* p) : parent(p) {}
  tool::chars type_name() const override { return tool::chars("html::behavior::time_view"); }

  // The whole markup (caption, table, footer) for the date.
  virtual void render(html::view* v, html::element* e, const calendar_date& d, std::string& out) = 0;
  // A click on the cell; the target is the element under the pointer, a generated part's owner.
  virtual void on_click(html::view* v, html::element* e, html::element* cell, html::element* target, int reason) = 0;
  // A press or drag over a cell of the view's kind selects it.
  virtual void activate_cell(html::view* v, html::element* e, html::element* cell, int reason);
  virtual void render_title(html::element* e, std::string& out, const calendar_date& d) = 0;
  virtual void select_last(html::view* v, html::element* e, int reason) = 0;
  virtual void select_first(html::view* v, html::element* e, int reason) = 0;
  virtual void move_by(html::view* v, html::element* e, int n, int reason) = 0;
  // Only the sign counts: negative goes back.
  virtual void step_small(html::view* v, html::element* e, int sign, int reason) = 0;
  virtual void step_big(html::view* v, html::element* e, int sign, int reason) = 0;
  virtual int columns() const { return 4; }
  // Shows the date: the day view changes its cells in place, the others render anew.
  virtual void update(html::view* v, html::element* e, const calendar_date& d) { rerender(v, e, d); }
  // Clears the current cell, stores the date as the cursor and marks its cell; a marked cell
  // raises SELECT_VALUE_CHANGED unless the reason is reason_silent.
  virtual void select(html::view* v, html::element* e, const calendar_date& d, int reason);

  // Sets the element's content to the markup of the date (of today for a date that is not valid).
  void rerender(html::view* v, html::element* e, const calendar_date& d);

 protected:
  // The class of the view's cells ("day", "month", "year", "decade").
  virtual const char* cell_class() const = 0;
  // The value of the cell that shows the date.
  virtual std::string cell_key(const calendar_date& d) const { return d.value_text(); }
  void render_caption(html::element* e, std::string& out, const calendar_date& d);
  void render_footer(html::element* e, std::string& out);
  // The cell's value parsed into a date in the cursor's zone (the fields even on failure).
  calendar_date cell_date(html::element* cell) const;

  view_parent* parent;
};

class day_view : public time_view {
 public:
  using time_view::time_view;
  tool::chars type_name() const override { return tool::chars("html::behavior::day_view"); }
  void render(html::view* v, html::element* e, const calendar_date& d, std::string& out) override;
  void on_click(html::view* v, html::element* e, html::element* cell, html::element* target, int reason) override;
  void render_title(html::element* e, std::string& out, const calendar_date& d) override;
  void select_last(html::view* v, html::element* e, int reason) override;
  void select_first(html::view* v, html::element* e, int reason) override;
  void move_by(html::view* v, html::element* e, int n, int reason) override;
  void step_small(html::view* v, html::element* e, int sign, int reason) override;
  void step_big(html::view* v, html::element* e, int sign, int reason) override;
  int columns() const override { return 7; }
  void update(html::view* v, html::element* e, const calendar_date& d) override;

  // The shown month's last day, recorded while the grid is built.
  int32_t last_day = 0;

 protected:
  const char* cell_class() const override { return "day"; }

 private:
  // Moves the cursor by months (keeping the day inside the month), updates and selects it.
  void step_months(html::view* v, html::element* e, int months, int reason);
};

class month_view : public time_view {
 public:
  using time_view::time_view;
  tool::chars type_name() const override { return tool::chars("html::behavior::month_view"); }
  void render(html::view* v, html::element* e, const calendar_date& d, std::string& out) override;
  void on_click(html::view* v, html::element* e, html::element* cell, html::element* target, int reason) override;
  void render_title(html::element* e, std::string& out, const calendar_date& d) override;
  void select_last(html::view* v, html::element* e, int reason) override;
  void select_first(html::view* v, html::element* e, int reason) override;
  void move_by(html::view* v, html::element* e, int n, int reason) override;
  void step_small(html::view* v, html::element* e, int sign, int reason) override;
  void step_big(html::view* v, html::element* e, int sign, int reason) override;

 protected:
  const char* cell_class() const override { return "month"; }
  // Month cells carry day 1: the cursor's month is marked whatever its day.
  std::string cell_key(const calendar_date& d) const override;
};

// The views of years and of decades: twelve cells of a span, stepping a cell at a time and
// turning to the neighbouring span at its edges. `step` is 1 (years) or 10 (decades).
class year_switcher : public time_view {
 public:
  year_switcher(view_parent* p, int32_t step) : time_view(p), step(step) {}
  void render(html::view* v, html::element* e, const calendar_date& d, std::string& out) override;
  void on_click(html::view* v, html::element* e, html::element* cell, html::element* target, int reason) override;
  void render_title(html::element* e, std::string& out, const calendar_date& d) override;
  void select_last(html::view* v, html::element* e, int reason) override;
  void select_first(html::view* v, html::element* e, int reason) override;
  void move_by(html::view* v, html::element* e, int n, int reason) override;
  void step_small(html::view* v, html::element* e, int sign, int reason) override;
  void step_big(html::view* v, html::element* e, int sign, int reason) override;

  // The first year of the span holding the year (its decade or its century).
  int32_t span_start(int32_t year) const;
  // The span's first and last shown year: one cell before and after it.
  int32_t first_shown(int32_t year) const { return span_start(year) - step; }
  int32_t last_shown(int32_t year) const { return span_start(year) + 10 * step; }

  const int32_t step;

 protected:
  // The cell's date: the cell's year with the cursor's month and day (kept within the month).
  calendar_date cell_value(int32_t cell_year, const calendar_date& d) const;
  virtual const char* title_class() const = 0;
  virtual const char* edge_class() const = 0;
  virtual void cell_text(int32_t cell_year, std::string& out) const = 0;
  // The year a cell shows from: its year, or its decade's first year.
  virtual int32_t cell_first_year(const calendar_date& d) const = 0;
  // Changes the cursor year by `years` within the bounds, renders and selects.
  void step_years(html::view* v, html::element* e, int years, int reason);
};

class year_view : public year_switcher {
 public:
  explicit year_view(view_parent* p) : year_switcher(p, 1) {}
  tool::chars type_name() const override { return tool::chars("html::behavior::year_view"); }

 protected:
  const char* cell_class() const override { return "year"; }
  const char* title_class() const override { return "decade"; }
  const char* edge_class() const override { return "other-year"; }
  void cell_text(int32_t cell_year, std::string& out) const override;
  int32_t cell_first_year(const calendar_date& d) const override { return d.year; }
};

class century_view : public year_switcher {
 public:
  explicit century_view(view_parent* p) : year_switcher(p, 10) {}
  tool::chars type_name() const override { return tool::chars("html::behavior::century_view"); }

 protected:
  const char* cell_class() const override { return "decade"; }
  const char* title_class() const override { return "century"; }
  const char* edge_class() const override { return "other-decade"; }
  void cell_text(int32_t cell_year, std::string& out) const override;
  int32_t cell_first_year(const calendar_date& d) const override { return d.year / 10 * 10; }
};

}  // namespace html::behavior
