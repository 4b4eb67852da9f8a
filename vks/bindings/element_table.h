// The Node and Element class tables, assembled from the rows each file of the element classes
// contributes, in the fixed order of the class vocabulary. A name no file contributes yet is
// left out; a file adds its rows by filling its row source.
#pragma once

#include "vks/runtime/native.h"

namespace vks {

// One file's rows: arrays ended by VKS_END_METHODS / VKS_END_PROPERTIES, or null.
struct element_rows {
  const native_method_def* methods = nullptr;
  const native_property_def* properties = nullptr;
};

// The row sources, one per file.
element_rows node_class_rows();        // Node's own tables (node_class.cpp)
element_rows element_node_rows();      // the node-level rows of Element (node_class.cpp)
element_rows element_identity_rows();  // construction, identity and navigation
element_rows element_creator_rows();   // create (method and static)
element_rows element_query_rows();     // queries by selector
element_rows element_content_rows();   // HTML content and tree changes
element_rows element_loading_rows();   // content, loading, files and behaviour calls
element_rows element_event_rows();     // event subscription
element_rows element_attribute_rows(); // the attribute collection (attributes_class.cpp)
element_rows element_geometry_rows();  // boxes, scrolling, placement, rows and columns
element_rows element_style_rows();     // the style collection (styles_class.cpp)
element_rows element_state_rows();     // state properties, positions, popups, sizes, commands
element_rows element_timer_sort_rows(); // script timers and the sort of children
element_rows element_child_node_rows(); // child nodes of every kind and ancestry
element_rows element_update_rows();    // updates, synthetic events and the state word
element_rows element_states_rows();    // the state collection (states_class.cpp)
element_rows element_request_rows();   // the positional request (element_request.cpp)
element_rows element_merge_rows();     // merge with a description or an element
element_rows element_animate_rows();   // animate with a script step function
element_rows element_transact_rows();  // transact: a script transaction on an editor

// The assembled tables, built once per process; the records are shared by every machine.
native_method_def* node_methods();
native_property_def* node_properties();
native_method_def* element_methods();
native_property_def* element_properties();

}  // namespace vks
