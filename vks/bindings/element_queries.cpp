// Element queries by selector.
#include "vks/bindings/element_table.h"

namespace vks {

element_rows element_query_rows() { return {}; }

}  // namespace vks
