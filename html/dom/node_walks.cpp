// The walks to the node after or before a node's subtree, bounded by a stop node: loops up the
// parent chain, so that any depth of tree is walked without one call per level.
#include "html/dom/element.h"

namespace html {

html::node* node::next_after(tool::handle<html::node> n, tool::handle<html::node> stop) {
  for (html::node* at = n.ptr(); at && at != stop.ptr(); at = at->parent())
    if (html::node* s = at->next_sibling()) return s;
  return nullptr;
}

html::node* node::previous_before(tool::handle<html::node> n, tool::handle<html::node> stop) {
  for (html::node* at = n.ptr(); at && at != stop.ptr(); at = at->parent())
    if (html::node* s = at->previous_sibling()) return s;
  return nullptr;
}

}  // namespace html
