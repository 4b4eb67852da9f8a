// The value classes of the script runtime: Integer, Float, Color, Duration, Angle, Length, Date
// and Bytes members, the unit and colour constructors among the globals, and the operators of
// the unit kinds.
#pragma once

namespace vks {

class VM;

// Installs the classes into `vm` (when it lacks them) and into every machine built afterwards;
// the process-wide type-record slots are set once.
void install_values(VM* vm);

}  // namespace vks
