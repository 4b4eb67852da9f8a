// The element creator: elements built from descriptions.
#include "vks/bindings/element_table.h"

namespace vks {

element_rows element_creator_rows() { return {}; }

}  // namespace vks
