// The element queries the bindings share: the namespace functions $ and $$, and the
// ElementList arrays of query results.
#pragma once

#include "html/dom/element.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/string.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;
class xvm;

// Attaches $ and $$ to a namespace.
void add_query_functions(VM* vm, value* ns);
// The selector text of the current template call: parts at even positions are literal text, those
// at odd positions interpolated values in their CSS-string form (error 28 for a value without one).
tool::wstring template_selector(VM* vm);
// An ElementList array of the elements' objects, in order.
value element_list_of(xvm* vm, const tool::array<tool::handle<html::element>>& elements);

}  // namespace vks
