// The element queries the bindings share: the namespace functions $ and $$, and the
// ElementList arrays of query results.
#pragma once

#include "html/dom/element.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;
class xvm;

// Attaches $ and $$ to a namespace.
void add_query_functions(VM* vm, value* ns);
// An ElementList array of the elements' objects, in order.
value element_list_of(xvm* vm, const tool::array<tool::handle<html::element>>& elements);

}  // namespace vks
