// Element class operations that live with the rows of their area: the missing-method call and
// the operator slot, set on the Element record when it is registered; and the call of a native
// behaviour method by name that `xcall` and the missing-method call share.
#pragma once

#include "tool/slice.h"
#include "tool/value.h"
#include "vks/runtime/value.h"

namespace html {
class element;
class view;
}  // namespace html

namespace vks {

class VM;

// A symbol that names something: not one of the word constants (undefined, null, the booleans,
// the float specials), which are symbols too.
inline bool is_name_symbol(value v) {
  return is_symbol(v) && v != VOID_VALUE && v != UNDEFINED_VALUE && v != NULL_VALUE && v != TRUE_VALUE &&
         v != FALSE_VALUE && v != NAN_VALUE && v != INF_VALUE;
}

// Offers the call to the element's behaviours in chain order, then, for the two inspector
// names, to the view's inspector queries; true with the answer in `out` when one answered.
bool call_behavior_by_name(html::view* v, html::element* e, tool::chars name, const tool::value* argv, int argc,
                           tool::value& out);

// A method call the tables and the object do not answer: offered to the element's behaviours.
bool element_call_missing_method(VM* vm, value obj, value name, int argc, value* result);

// + and << subscribe an event function, - and >> remove records; other operators give the left
// operand.
value element_operator(VM* vm, int op, value left, value right);

}  // namespace vks
