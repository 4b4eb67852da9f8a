// html::element_iterator: walks the element children of one element, in order, through two
// optional filters: children the skip filter names are passed over, and only children the accept
// filter takes are answered (skip is asked first). Each next() goes on from the last answer; after
// the walk ends (false) the next call walks the children again from the first.
#pragma once

#include <cstdint>
#include <functional>

#include "tool/handle.h"

namespace html {

class element;
class view;

class element_iterator {
 public:
  using filter = std::function<bool(html::view*, html::element*)>;

  element_iterator(html::view* v, html::element* root, filter accept = {}, filter skip = {});

  // The next child the filters let through; false at the end.
  bool next(html::element*& out);

  // The child last answered; null before the first answer and after the end.
  tool::handle<html::element> current;

 private:
  enum class walk : int32_t { start, plain, filtered };
  // Tries candidates from `candidate` on through the filters.
  bool test(html::element* candidate, html::element*& out);

  walk state_ = walk::start;
  html::view* view_;
  tool::handle<html::element> root_;
  filter accept_, skip_;
};

}  // namespace html
