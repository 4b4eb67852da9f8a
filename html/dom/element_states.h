// Element states on a view: setting and clearing state bits of an element shown in a view with
// the restyles, notifications and focus moves a change brings (the exclusive "current" among
// siblings, the focus leaving a disabled subtree, the disabled broadcast), the focus bits, and
// the public entries that offer "current" and "checked" to the behaviours first. A detached
// element only has its bits changed and keeps them when it is inserted later.
#pragma once

#include <cstdint>

namespace html {

class element;
class view;

// Sets state bits: false for a detached element (its bits still change). When every requested
// settable bit is set already, nothing happens and the answer is true.
bool set_state(html::element* e, html::view* v, uint64_t bits);
// Clears state bits (expanded and collapsed complement each other): false for a detached element.
bool clear_state(html::element* e, html::view* v, uint64_t bits);
// set_state and clear_state for an element the caller has found shown in the view: they skip the
// walk up to the document, so that a handler run for every element of a deep path stays linear.
bool set_shown_state(html::element* e, html::view* v, uint64_t bits);
bool clear_shown_state(html::element* e, html::view* v, uint64_t bits);
// Sets "focus", and "tab-focus" too when the keyboard moved the focus.
bool set_focus_state(html::element* e, html::view* v, bool by_keyboard);
// Clears "active", "focus" and "tab-focus"; a detached element keeps its word and answers false.
bool clear_focus_state(html::element* e, html::view* v);
// The public setter and clearer: "focus" moves the focus instead; "current" and "checked" are
// offered to the behaviours of the element and each owner or parent first. Without a view only
// the bits change and the answer is false.
bool set_states(html::element* e, uint64_t bits, html::view* v);
bool reset_states(html::element* e, uint64_t bits, html::view* v);
// Posts the closure that hands DISABLED_STATUS_CHANGED (reason 1 disabled, 0 enabled) to the
// element and then every element of its subtree, without sinking or bubbling.
void broadcast_disabled_change(html::element* e, html::view* v, bool disabled);

}  // namespace html
