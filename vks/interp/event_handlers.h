// Event handlers attached to objects (records of function, event, namespace, selector, newest
// first), firing them by name, the change observers of the older observer interface, and the
// operator slot through which obj + f subscribes and obj - x unsubscribes.
#pragma once

#include <functional>

#include "vks/runtime/value.h"

namespace vks {

class VM;

// Links a handler record at the head of the object's list; returns the object.
value add_observer(VM* vm, value obj, value fn, value event, value ns, value selector);
// name is "event" or "event.namespace"; empty parts and an empty selector are undefined.
void add_observer_named(VM* vm, value obj, value fn, const char* name, const char* selector);
// fn must be a Function whose code names a Tuple (event, namespace, selector): error 6.
// Returns the object (it may have moved).
value add_event_function(VM* vm, value obj, value fn);
// Removes by "event", "event.namespace", ".namespace" (String or symbol) or by Function.
value remove_observer(VM* vm, value obj, value what);
// Unlinks every record whose fields equal the given ones; undefined matches anything.
value remove_handlers(VM* vm, value obj, value fn, value event, value ns, value selector);
// Calls the handlers of event with the data (0: none): null when none ran, else whether one
// returned true. A failing handler is removed and reported; firing goes on.
value fire_observers(VM* vm, value obj, value event, value data);
// As fire_observers with one argument per handler from the producer (undefined without one);
// false when none ran.
bool fire_event_args(VM* vm, value obj, value event, const std::function<value()>& produce);

// The change-observer methods' work: one function becomes the observer, two an Array.
value change_observer_add(VM* vm, value obj, value fn);
value change_observer_remove(VM* vm, value obj, value what);
value change_observer_each(VM* vm, value obj, value fn);

// The operator slot of objects: + and << subscribe an event function, - and >> unsubscribe,
// anything else gives the left operand.
value object_operator(VM* vm, int op, value left, value right);
// The same for native event sources, after checking the left operand is an object; other
// operators raise error 39.
value native_object_operator(VM* vm, int op, value left, value right);

}  // namespace vks
