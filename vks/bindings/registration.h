// The registration of the bindings' native classes into a window machine, in their fixed order,
// and the registrations of the single classes it runs.
#pragma once

namespace vks {

class xvm;

// Points the standard streams at the process console, creates the classes, and runs the
// built-in promise code when it is there. Error 1 when a class cannot be made.
void register_view_classes(xvm* vm);

// Node with the element classes (Element, ElementList, NodeList and the Behavior alias).
void register_element_classes(xvm* vm);
// The Attributes class, the first typed view of Element objects.
void register_attributes_class(xvm* vm);
// The Styles class, the second typed view of Element objects.
void register_styles_class(xvm* vm);
// The States class, the third typed view of Element objects.
void register_states_class(xvm* vm);
// The STATE_ constants of the Element class.
void register_element_state_constants(xvm* vm);
// The View class with its finaliser, scan, copy, property read and missing-method call.
void register_view_class(xvm* vm);
// The maker of the "reactor" behaviour, with a factory of that name where none is registered.
void register_reactor_behavior();

}  // namespace vks
