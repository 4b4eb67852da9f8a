// The unit kinds held in the value word (Duration, Angle, Length): the class members, operators
// and global constructors of the three classes.
#pragma once

#include <cstdint>

#include "vks/runtime/value.h"

namespace vks {

class VM;

// The print forms: Durations and Angles with "%.2g" in their recorded unit, Lengths with up to
// three decimals and the script unit suffix ("pr", "fx"), keywords in double quotes.
void define_unit_classes(VM* vm);
void install_unit_records();

}  // namespace vks
