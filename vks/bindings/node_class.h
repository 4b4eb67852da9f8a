// What the Node class shares with the Element rows: the strict parent link scripts see and the
// element maker behind createElement and the Element constructor.
#pragma once

#include "tool/handle.h"

namespace html {
class element;
class node;
}  // namespace html

namespace vks {

class xvm;

// The parent element when the node is one of its children; null for a free node and for one
// only linked to the document it left.
html::element* attached_parent(const html::node* n);

// A new element from the current call's script arguments from `first` on: a tag (string or
// symbol), an optional attributes object or text, an optional text. Every error is raised
// before the element is made; the element is in no tree and links weakly to the current
// document.
tool::handle<html::element> element_from_arguments(xvm* vm, int first);

}  // namespace vks
