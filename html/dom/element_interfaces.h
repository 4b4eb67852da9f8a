// The interfaces an element offers beside its operation table: its used style, its state word for
// selector matching, colour names, and the list-source marks read by the script bindings.
#pragma once

#include <cstdint>

#include "html/dom/dom_types.h"

namespace html {

class style_provider {
 public:
  // The used style, computed first when it is still the shared empty one and a document is known.
  virtual html::style* style(html::view* v, html::document* d, int flag) = 0;

 protected:
  ~style_provider() = default;
};

class state_provider {
 public:
  // The state word for selector matching, with the derived bits recomputed.
  virtual void state_bits(uint64_t& out, bool full) = 0;

 protected:
  ~state_provider() = default;
};

// Source marks for the script bindings' class, node, child and attribute lists.
class class_list_provider {};
class node_list_provider {};
class child_list_provider {};
class attribute_list_provider {};

}  // namespace html
