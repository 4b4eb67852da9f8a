// The Event class of a window machine: one object per window through which handlers read the
// event being delivered. Its native pointer is the window's view.
#pragma once

namespace vks {

class xvm;

// Makes the Event class: its tables, the print hook and an empty finaliser.
void register_event_class(xvm& vm);

}  // namespace vks
