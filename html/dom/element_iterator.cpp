// html::element_iterator: without filters a plain walk over the element siblings; with either
// filter each candidate is asked skip first, then accept.
#include "html/dom/element_iterator.h"

#include <utility>

#include "html/dom/element.h"

namespace html {

element_iterator::element_iterator(html::view* v, html::element* root, filter accept, filter skip)
    : view_(v), root_(root), accept_(std::move(accept)), skip_(std::move(skip)) {}

bool element_iterator::test(html::element* candidate, html::element*& out) {
  for (;;) {
    current = candidate;
    if (!current) {
      state_ = walk::start;
      return false;
    }
    if (skip_ && skip_(view_, current.ptr())) {
      candidate = current->next_element_sibling();
      continue;
    }
    if (!accept_ || accept_(view_, current.ptr())) {
      out = current.ptr();
      state_ = walk::filtered;
      return true;
    }
    candidate = current->next_element_sibling();
  }
}

bool element_iterator::next(html::element*& out) {
  const bool filtered = accept_ || skip_;
  switch (state_) {
    case walk::start: {
      html::element* first = root_ && !current ? root_->first_element_child() : nullptr;
      if (filtered) return test(current ? current->next_element_sibling() : first, out);
      if (!current) current = first;
      break;
    }
    case walk::plain:
      // A caller may have cleared `current`: that ends the walk.
      if (current) current = current->next_element_sibling();
      break;
    case walk::filtered:
      return test(current ? current->next_element_sibling() : nullptr, out);
  }
  if (!current) {
    state_ = walk::start;
    return false;
  }
  out = current.ptr();
  state_ = walk::plain;
  return true;
}

}  // namespace html
