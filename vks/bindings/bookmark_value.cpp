// The script form of a document position: a Tuple tagged #bookmark holding the node's object,
// the character or child index and the after flag, and back from exactly that form.
#include "html/dom/bookmark.h"
#include "html/dom/node.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks {

value xvm::bookmark_to_value(const html::bookmark& b) {
  if (!b.is_live()) return NULL_VALUE;
  tool::handle<html::node> hold(b.node);
  value node = wrap_node(b.node.ptr());
  return new_tuple3("bookmark", node, int_value(b.index()), bool_value(b.after));
}

html::bookmark xvm::bookmark_from_value(value v) {
  static const value tag = symbol_of("bookmark");
  if (!is_tuple(v) || word_at(v, tw_tag) != tag || tuple_count(v) != 3) return html::bookmark();
  const value* items = tuple_items(v);
  if (!is_node_object(items[0]) && !is_element_object(items[0])) return html::bookmark();
  if (!is_int(items[1]) || (items[2] != TRUE_VALUE && items[2] != FALSE_VALUE)) return html::bookmark();
  html::node* n = unwrap_node(items[0]);
  if (!n) return html::bookmark();
  return html::bookmark(n, to_int(items[1]), items[2] == TRUE_VALUE);
}

}  // namespace vks
