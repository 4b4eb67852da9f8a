// Element construction, identity and navigation.
#include "vks/bindings/element_table.h"

namespace vks {

element_rows element_identity_rows() { return {}; }

}  // namespace vks
