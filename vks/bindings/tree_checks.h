// The guard every path that puts existing nodes into a tree runs before anything moves: a node
// may not go into itself or into one of its own descendants.
#pragma once

namespace html {
class element;
class node;
}  // namespace html

namespace vks {

class xvm;

// Whether the node is the element or one of its ancestors (putting it under the element would
// make a cycle).
bool would_contain(const html::node* moving, const html::element* target);

// Error 31 "Recursive DOM inclusion" when putting the node under the element makes a cycle.
void check_no_cycle(xvm* vm, const html::node* moving, const html::element* target);

}  // namespace vks
