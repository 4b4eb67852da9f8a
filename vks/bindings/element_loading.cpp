// Element content, loading, files and calls of native behaviour methods.
#include "vks/bindings/element_table.h"

namespace vks {

element_rows element_loading_rows() { return {}; }

}  // namespace vks
