// `merge` of Element: the native, and its reconciliation with a description under base options.
#pragma once

#include "tool/handle.h"
#include "vks/runtime/value.h"

namespace html {
class element;
class node;
}  // namespace html

namespace vks {

class VM;
class xvm;

// The element reconciled with the description (the Tuple form of `merge`): the node that now
// stands for it.
tool::handle<html::node> merge_from_description(xvm* vm, html::element* e, value description, bool only_children);

// merge(source[, callback][, #only-children]) and merge(source, #only-children).
value CSF_merge(VM* vm, value self, value);

// Gives the rich-text editor's merges this morph (set once per process; registering a machine
// calls it).
void install_editor_morph();

}  // namespace vks
