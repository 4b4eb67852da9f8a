// The unit kinds held in the value word (Duration, Angle, Length): conversions between absolute
// length units, and the class members, operators and global constructors of the three classes.
#pragma once

#include <cstdint>

#include "vks/runtime/value.h"

namespace vks {

class VM;

// Converts `n` thousandths between the absolute units px, in, cm, mm, pt, pc and dip through
// points with 64-bit products rounded to the nearest; false when either unit is not absolute.
// The same unit converts to itself. Results saturate to 32 bits.
bool convert_length(int32_t n, unsigned from, unsigned to, int ppi, int32_t& out);

// The print forms: Durations and Angles with "%.2g" in their recorded unit, Lengths with up to
// three decimals and the script unit suffix ("pr", "fx"), keywords in double quotes.
void define_unit_classes(VM* vm);
void install_unit_records();

}  // namespace vks
