// html::element_visitor_context: the two questions a subtree walk asks of each element: whether to
// take it, and whether to pass over what lies below it.
#pragma once

namespace html {

class element;
class view;

class element_visitor_context {
 public:
  virtual ~element_visitor_context() = default;
  virtual bool accept(html::view* v, html::element* e) const = 0;
  virtual bool skip_subtree(html::view* v, html::element* e) const = 0;
};

}  // namespace html
