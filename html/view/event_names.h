// The event-name table: the fixed, process-wide list of 90 {name, group, code, extra} rows that
// names events for scripts and parses subscription names. Lookups walk it from the first row and
// take the first hit, so the order of the rows is part of the contract: "click" parses to group
// 256 code 22, while a MOUSE_CLICK is named "click" by a later row of its own.
#pragma once

#include <cstdint>

#include "tool/slice.h"

namespace html {

struct event_name_row {
  const char16_t* name;
  uint32_t length;
  uint32_t group;
  uint32_t code;
  int32_t extra;  // -1: any reason
};

// The 90 rows in table order.
tool::slice<event_name_row> event_name_table();

// The first row whose name equals the text, ignoring case (equal length, equal characters after
// lower-casing); null when none does.
const event_name_row* find_event_name(tool::wchars name);

// The first row that names an event of the group and code with the reason (extra -1, or equal to
// the reason; a reason of -1 matches any extra); null when none does. Reasons 0xFFFFFFFE
// compares as 0.
const event_name_row* event_name_of(uint32_t group, uint32_t code, uint32_t reason);

}  // namespace html
