// The script form of a document position: a Tuple tagged #bookmark holding the node's object,
// the character or child index and the after flag.
#include "html/dom/bookmark.h"
#include "html/dom/node.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/roots.h"

namespace vks {

value xvm::bookmark_to_value(const html::bookmark& b) {
  if (!b.is_live()) return NULL_VALUE;
  tool::handle<html::node> hold(b.node);
  value node = wrap_node(b.node.ptr());
  return new_tuple3("bookmark", node, int_value(b.index()), bool_value(b.after));
}

}  // namespace vks
