// Tests of value kinds shared by the interpreter and the bindings: callables, objects or
// arrays, and virtual DOM nodes.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

// Function (and Property), native functions and native functors, and types derived from the
// first two up to two levels deep.
bool is_callable(value v);
// Object, Function and Array and types derived from them up to two levels deep, and every
// native instance.
bool is_object_or_array(value v);
// A Tuple whose tag is a symbol, a function or a class, holding 2 or 3 items, the first null or
// an Object, the second null or an Array.
bool is_vnode(value v);

}  // namespace vks
