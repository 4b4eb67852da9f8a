// The Node class: its own tables, and the node-level rows of Element.
#include "vks/bindings/element_table.h"

namespace vks {

element_rows node_class_rows() { return {}; }

element_rows element_node_rows() { return {}; }

}  // namespace vks
