// Locale formatting of dates and times. A format is "short", "long", empty (short) or a picture:
// in dates d dd ddd dddd (day, weekday names), M MM MMM MMMM (month), y yy yyyy (year), g gg
// (era); in times h hh H HH (12- and 24-hour), m mm, s ss, t tt (AM/PM mark); 'quoted' text and
// every other character are copied. The fields are formatted as the ticks give them (no zone
// conversion).
#pragma once

#include <cstdint>

#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

// Empty on failure (a result of 256 characters or more among them).
void format_date(wstring& out, wchars locale_name, int64_t ticks, wchars format);
void format_time(wstring& out, wchars locale_name, int64_t ticks, wchars format);

// A date picture with the ticks; empty when the result would not fit 63 characters.
wstring date_time_format(int64_t ticks, wchars picture, wchars locale_name);

// The locale's own forms within 63 characters: with part flag 1 (DT_HAS_DATE) the date, short
// for date kind 0 and long for 1; with part flag 2 (DT_HAS_TIME) the time with seconds, after a
// blank when a date was written. A part that does not fit in the room left is omitted.
wstring date_time_format_locale(int64_t ticks, int date_kind, unsigned part_flags, wchars locale_name);

}  // namespace tool
