// Element HTML content and tree changes.
#include "vks/bindings/element_table.h"

namespace vks {

element_rows element_content_rows() { return {}; }

}  // namespace vks
