// What the members of the script class Event read: the window an Event object belongs to, the
// event that window is delivering to script at this moment, and the name of the handler running.
// Outside a delivery there is no current event and every member answers undefined.
#pragma once

#include "vks/runtime/value.h"

namespace html {
class element;
class event;
class view;
namespace clipboard {
class data;
}
}  // namespace html

namespace vks {

class VM;
// Whether the value is an Event object of this machine, live or not.
bool is_event_object(VM* vm, value v);

// The view in an Event object's native slot; null when the value is not an Event object of this
// machine or its slot was cleared (the window is gone).
html::view* event_view(VM* vm, value self);

// The event the receiver's view is delivering; null outside a delivery or for any receiver that
// is not a live Event object.
html::event* current_event(VM* vm, value self, html::view** view = nullptr);

// The group name of the delivery (the handler name running), undefined when none was set yet.
value current_group_name(html::view* view);

// An element's script object through the machine's wrappers; null for no element.
value element_value(VM* vm, html::element* e);

// The element of an Element object; `is_element` tells an Element object (whose element may be
// gone: then null) from any other value.
html::element* element_argument(VM* vm, value v, bool& is_element);

// One exchange item in script form by its kind (the drop event's forms); null when absent.
value exchange_item_value(VM* vm, html::clipboard::data* data, uint32_t kind);

// The kind symbol of a clipboard kind (#text, #html, #url, #json, #file, #picture); undefined
// for any other kind.
value clipboard_kind_symbol(uint32_t kind);

}  // namespace vks
