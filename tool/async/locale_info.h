// Locale identifiers, locale-aware comparison and calendar information of a locale, by name
// ("en-US"; empty for the user's locale).
#pragma once

#include <cstdint>

#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

inline constexpr uint32_t locale_user_default = 1024;

// Comparison flags (the low byte of the flags is read).
enum locale_compare_flags : uint32_t {
  norm_ignore_case = 1,      // case differences are equal
  norm_ignore_nonspace = 2,  // accents are ignored, case is not
  norm_ignore_symbols = 4,   // punctuation and symbols are ignored
};

// The Windows locale identifier of the name (1033 for "en-US"); locale_user_default when it has
// none.
uint32_t locale_lcid(wchars locale_name);

// -1, 0 or 1 as a sorts before, with or after b in the locale; -2 when the locale's collator
// cannot be made.
int locale_compare(wchars a, wchars b, uint32_t flags, wchars locale_name);

// The first day of the week, 0 Monday … 6 Sunday.
int locale_first_day_of_week(wchars locale_name);

// The order of the short date (0 month-day-year, 1 day-month-year, 2 year-month-day) and its
// separator character.
void locale_date_order(wchars locale_name, int& order, char16_t& separator);

// Whether the clock is 24-hour (1) or 12-hour (0), whether the AM/PM mark comes before the time
// (1) or after it (0), and the two marks (at most 11 characters each).
void locale_time_format_info(wchars locale_name, int& clock_24, int& mark_first, wstring& morning,
                             wstring& afternoon);

}  // namespace tool
