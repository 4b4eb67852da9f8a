// Element event subscription.
#include "vks/bindings/element_table.h"

namespace vks {

element_rows element_event_rows() { return {}; }

}  // namespace vks
