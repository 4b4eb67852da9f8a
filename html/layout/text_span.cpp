// The element a text run belongs to.
#include "html/layout/text_span.h"

#include "html/dom/element.h"

namespace html::tflow {

html::element* text_span::element() const {
  html::node* n = node.ptr();
  if (!n) return nullptr;
  if (n->is_element()) return static_cast<html::element*>(n);
  return n->parent();
}

}  // namespace html::tflow
