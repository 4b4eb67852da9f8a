// The element a text run belongs to, and the span an analysis run makes.
#include "html/layout/text_span.h"

#include "html/dom/element.h"

namespace html::tflow {

html::element* text_span::element() const {
  html::node* n = node.ptr();
  if (!n) return nullptr;
  if (n->is_element()) return static_cast<html::element*>(n);
  return n->parent();
}

text_span text_span::for_run(html::node* n, int32_t start, int32_t count, int32_t source, uint16_t marks) {
  text_span s;
  s.start = start;
  s.length = count;
  s.node_offset = source;
  s.marks = marks;
  s.node = n;
  if (html::element* e = s.element()) {
    s.style = e->current_style();
    if (s.style && s.style->direction == 1) s.bidi = 1;
  }
  return s;
}

}  // namespace html::tflow
