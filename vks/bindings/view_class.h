// The View class of a window machine: the lookup of the view behind a View object.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class xview;
class xvm;

// The view behind a View object of this machine: null unless the value's class is the
// machine's View class, its pointer is set and the view uses this machine.
xview* view_of(xvm* vm, value v);
// The same, raising error 31 "view is already closed" when there is none.
xview* live_view_of(xvm* vm, value v);

}  // namespace vks
