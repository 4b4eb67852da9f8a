// The script class RegExp (each instance owns one vks::regexp_state) and the String methods
// match, search, replace and split over a RegExp or a plain String pattern.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;
class regexp_state;

// Defines RegExp and the String pattern methods in a machine, and registers them for every
// machine made afterwards. install_globals calls it.
void install_regexp(VM* vm);

// The state of a RegExp object; null for anything else and for a RegExp not yet constructed.
regexp_state* regexp_state_of(value v);

}  // namespace vks
