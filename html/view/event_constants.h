// The constants of the event model that the script Event class publishes as integers: event
// groups, codes, phase bits, gesture and drag flags, command answers and virtual-key names.
#pragma once

#include <cstdint>

#include "tool/slice.h"

namespace html {

struct event_constant {
  const char* name;
  uint32_t value;
};

// Every published name once, groups first, then codes group by group, flags and keys.
tool::slice<event_constant> event_constants();

// The value of a published name (exact case); false when there is none.
bool event_constant_value(tool::chars name, uint32_t& out);

}  // namespace html
