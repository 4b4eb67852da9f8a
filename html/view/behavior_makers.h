// html::behavior_maker: how the built-in behaviour factories make their behaviours. The platform
// registers a factory for every built-in name at start-up; the code that implements a control sets
// the maker of its name here, and until it does the factory of that name makes nothing.
#pragma once

#include "tool/handle.h"
#include "tool/slice.h"

namespace html {

class ctl;
class element;

// A new behaviour of one name for the element, or null.
using behavior_maker = tool::handle<ctl> (*)(element* e);

// Sets (or with null removes) the maker of a name; a later maker replaces an earlier one.
void set_behavior_maker(tool::chars name, behavior_maker maker);
// The maker of the name (exact bytes), or null.
behavior_maker find_behavior_maker(tool::chars name);
// Registers a factory of the name that makes what its maker makes, unless a factory of that name
// is registered already (a run without the platform's built-in factories).
void ensure_maker_factory(tool::chars name);

}  // namespace html
