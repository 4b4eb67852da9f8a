// The calendar's grids of months, years and decades: a year of months stepping month by month,
// and the year switcher's twelve cells of a decade or century that turn to the neighbouring span
// at its edges, keeping the column of a row move.
#include <cstdio>

#include "html/behaviors/calendar_views.h"
#include "html/css/selector_queries.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/event_classes.h"
#include "tool/date_time.h"
#include "tool/utf8.h"

namespace html::behavior {

namespace {

constexpr int grid_rows = 3, grid_columns = 4;
constexpr int reason_navigation = 2;
constexpr int zoom_one = 1;

html::element* query(html::view* v, html::element* e, const char* selector) {
  tool::wstring w = tool::from_utf8(tool::chars(selector));
  return html::select_first(v, e, w.view(), false, false);
}

bool has_class(html::element* e, const char16_t* name) { return e && e->attributes.has_class(tool::wchars(name)); }

bool is_nav(html::element* target, const char16_t* which) { return has_class(target, which) && has_class(target, u"nav"); }

}  // namespace

// ---- Months

void month_view::render_title(html::element*, std::string& out, const calendar_date& d) {
  out += "<div .year .button>";
  out += std::to_string(d.year);
  out += "</div>";
}

std::string month_view::cell_key(const calendar_date& d) const {
  calendar_date first = d;
  first.day = 1;
  return first.value_text();
}

void month_view::render(html::view*, html::element* e, const calendar_date& d, std::string& out) {
  tool::wstring lang = e->lang();
  calendar_date now = calendar_date::today(0);
  render_caption(e, out, d);
  out += "<table><tbody>";
  for (int row = 0; row < grid_rows; ++row) {
    out += "<tr>";
    for (int col = 0; col < grid_columns; ++col) {
      calendar_date cell = d;
      cell.month = row * grid_columns + col + 1;
      cell.day = 1;
      out += "<td .month";
      if (cell.year == now.year && cell.month == now.month) out += " .today";
      out += " value=" + cell.value_text() + " >";
      append_escaped(out, cell.month_name(lang.view(), true).view());
      out += "</td>";
    }
    out += "</tr>";
  }
  out += "</tbody></table>";
  render_footer(e, out);
}

void month_view::move_by(html::view* v, html::element* e, int n, int reason) {
  calendar_date d = parent->cursor;
  if (!d.year && !d.month && !d.day) d = calendar_date::today(d.tz);
  int32_t year_before = d.year;
  if (!d.add_months(n)) return;
  if (d.year != year_before) {
    parent->cursor = d;
    rerender(v, e, d);
  }
  select(v, e, d, reason);
}

void month_view::step_small(html::view* v, html::element* e, int sign, int reason) {
  calendar_date d = parent->cursor;
  if (!d.is_valid()) d = calendar_date::today(d.tz);
  if (!d.add_years(sign < 0 ? -1 : 1)) return;
  rerender(v, e, d);
  select(v, e, d, reason);
}

void month_view::step_big(html::view* v, html::element* e, int sign, int reason) { step_small(v, e, sign, reason); }

void month_view::select_last(html::view* v, html::element* e, int reason) {
  if (html::element* cell = query(v, e, "tr:nth-last-child(1) > td:nth-last-child(1)")) select(v, e, cell_date(cell), reason);
}

void month_view::select_first(html::view* v, html::element* e, int reason) {
  if (html::element* cell = query(v, e, "tr:nth-child(1) > td:nth-child(1)")) select(v, e, cell_date(cell), reason);
}

void month_view::on_click(html::view* v, html::element* e, html::element* cell, html::element* target, int) {
  if (is_nav(target, u"prev")) return step_small(v, e, -1, reason_navigation);
  if (is_nav(target, u"next")) return step_small(v, e, 1, reason_navigation);
  if (!cell) return;
  if (cell->attributes.has_class(tool::wchars(u"month"))) {
    select(v, e, cell_date(cell), reason_silent);
    parent->zoom_in(v, e);
    return;
  }
  if (cell->tag_id() == tag::t_caption) parent->zoom(v, e, zoom_one);
}

// ---- Years and decades

int32_t year_switcher::span_start(int32_t year) const { return year / (10 * step) * (10 * step); }

calendar_date year_switcher::cell_value(int32_t cell_year, const calendar_date& d) const {
  calendar_date c = d;
  c.year = cell_year;
  if (c.month >= 1 && c.month <= 12 && c.day > tool::days_in_month(c.year, c.month))
    c.day = tool::days_in_month(c.year, c.month);
  return c;
}

void year_switcher::render_title(html::element*, std::string& out, const calendar_date& d) {
  out += "<div .";
  out += title_class();
  out += " .button>";
  out += std::to_string(first_shown(d.year)) + "-" + std::to_string(last_shown(d.year));
  out += "</div>";
}

void year_view::cell_text(int32_t cell_year, std::string& out) const { out += std::to_string(cell_year); }

void century_view::cell_text(int32_t cell_year, std::string& out) const {
  out += std::to_string(cell_year) + "-<br>" + std::to_string(cell_year + 9);
}

void year_switcher::render(html::view*, html::element* e, const calendar_date& shown, std::string& out) {
  // Cells take the cursor's month and day, each kept within its own year's month.
  calendar_date d = parent->cursor.is_valid() ? parent->cursor : shown;
  d.year = shown.year;
  int32_t now_first = cell_first_year(calendar_date::today(0));
  int32_t first = first_shown(d.year);
  int32_t offset = step == 1 ? 0 : d.year % 10;
  render_caption(e, out, d);
  out += "<table><tbody>";
  for (int row = 0; row < grid_rows; ++row) {
    out += "<tr>";
    for (int col = 0; col < grid_columns; ++col) {
      int index = row * grid_columns + col;
      int32_t cell_year = first + index * step;
      out += "<td .";
      out += cell_class();
      if (cell_year == now_first) out += " .today";
      if (index == 0 || index == grid_rows * grid_columns - 1) {
        out += " .";
        out += edge_class();
      }
      out += " value=" + cell_value(cell_year + offset, d).value_text() + " >";
      cell_text(cell_year, out);
      out += "</td>";
    }
    out += "</tr>";
  }
  out += "</tbody></table>";
  render_footer(e, out);
}

void year_switcher::step_years(html::view* v, html::element* e, int years, int reason) {
  calendar_date d = parent->cursor;
  if (!d.is_valid()) d = calendar_date::today(d.tz);
  if (!d.add_years(years)) return;
  parent->cursor = d;
  rerender(v, e, d);
  select(v, e, d, reason);
}

void year_switcher::step_small(html::view* v, html::element* e, int sign, int reason) {
  step_years(v, e, (sign < 0 ? -10 : 10) * step, reason);
}

void year_switcher::step_big(html::view* v, html::element* e, int sign, int reason) { step_small(v, e, sign, reason); }

void year_switcher::move_by(html::view* v, html::element* e, int n, int reason) {
  html::element* b = query(v, e, "td:current");
  html::element* c = query(v, e, "tr:nth-child(1) > td:nth-child(1)");
  html::element* d = query(v, e, "tr:nth-child(3) > td:nth-child(4)");
  html::element* first_of_last = query(v, e, "tr:nth-child(3) > td:nth-child(1)");
  html::element* last_of_first = query(v, e, "tr:nth-child(1) > td:nth-child(4)");
  calendar_date cursor = parent->cursor;
  if (!cursor.is_valid()) cursor = calendar_date::today(cursor.tz);
  int32_t y0 = cursor.year;
  int64_t g = int64_t(y0) + int64_t(n) * step;
  bool outside = g < first_shown(y0) || g > last_shown(y0);
  calendar_date shown_for;
  bool render_again = false;
  if (outside || (b == d && n > 0) || (b == c && n < 0)) {
    if ((n > 1 && b != c) || (n < -1 && b != d)) g += n > 0 ? -2 * step : 2 * step;
    render_again = true;
    shown_for = cursor;
    if ((b == first_of_last && n > 1) || (b == last_of_first && n < -1)) {
      int64_t neighbour = g + int64_t(n) * step;
      if (neighbour < calendar_date::first_year || neighbour > calendar_date::last_year) return;
      shown_for.year = int32_t(neighbour);
    } else {
      if (g < calendar_date::first_year || g > calendar_date::last_year) return;
      shown_for.year = int32_t(g);
    }
  }
  if (g < calendar_date::first_year || g > calendar_date::last_year) return;
  calendar_date target = cell_value(int32_t(g), cursor);
  target.tz = cursor.tz;
  if (render_again) {
    parent->cursor = target;
    rerender(v, e, cell_value(shown_for.year, target));
  }
  select(v, e, target, reason);
}

// The first and last cell of the span: decade cells keep the cursor's year within the decade,
// as their values do.
void year_switcher::select_last(html::view* v, html::element* e, int reason) {
  calendar_date d = parent->cursor;
  select(v, e, cell_value(span_start(d.year) + 9 * step + (step == 1 ? 0 : d.year % 10), d), reason);
}

void year_switcher::select_first(html::view* v, html::element* e, int reason) {
  calendar_date d = parent->cursor;
  select(v, e, cell_value(span_start(d.year) + (step == 1 ? 0 : d.year % 10), d), reason);
}

void year_switcher::on_click(html::view* v, html::element* e, html::element* cell, html::element* target, int) {
  if (is_nav(target, u"prev")) return step_years(v, e, -10 * step, reason_navigation);
  if (is_nav(target, u"next")) return step_years(v, e, 10 * step, reason_navigation);
  if (!cell) return;
  if (cell->attributes.has_class(tool::from_utf8(tool::chars(cell_class())).view())) {
    select(v, e, cell_date(cell), reason_silent);
    parent->zoom_in(v, e);
    return;
  }
  if (cell->tag_id() == tag::t_caption) parent->zoom(v, e, zoom_one);
}

}  // namespace html::behavior
