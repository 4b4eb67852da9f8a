// Text mark names: the first 16 names met get one bit each (0x0001, 0x0002, ... 0x8000), so that a
// character's marks fit in 16 bits; later names get no bit. UI thread only: no lock.
#pragma once

#include <cstdint>

#include "tool/slice.h"

namespace html {

// The bit of the name, interning it on first use; 0 from the 17th name on.
uint16_t name_bit16(tool::chars name);
// Whether the mark set holds the bit of the name; false for an empty set.
bool marks_have_name(uint16_t marks, tool::chars name);

}  // namespace html
