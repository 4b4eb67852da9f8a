// html::element_walker: a resumable walk over the elements of a subtree (the root itself never
// yielded), in document order or mirrored (a parent before its children, the children last to
// first), filtered by an accept test (a rejected element's subtree is still walked) and a skip test
// (a skipped element's subtree is passed over). html::subtree_iterator is the simpler walk the
// selector queries use. Both hold the root and the current element, so elements removed during a
// walk stay alive until the walk moves on.
#pragma once

#include <functional>

#include "tool/handle.h"

namespace html {

class element;
class view;

class element_walker {
 public:
  using predicate = std::function<bool(html::view*, html::element*)>;
  element_walker(html::view* v, html::element* root, predicate accept, predicate skip);
  ~element_walker();

  // The next element, or false when the walk is over.
  bool next(tool::handle<html::element>& out);

  // Steps that never leave the root's subtree; null at its end.
  static html::element* next_in_order(html::element* e, html::element* root);
  static html::element* next_skipping_children(html::element* e, html::element* root);
  static html::element* prev_in_order(html::element* e, html::element* root);
  static html::element* prev_skipping_children(html::element* e, html::element* root);

  enum walk_state { not_started, walking_forward, walking_backward };
  walk_state state = not_started;
  html::view* view;
  bool forward = true;  // clear before the first step to walk backward
  tool::handle<html::element> root;
  tool::handle<html::element> current;
  predicate accept;
  predicate skip;
  bool skip_children = false;  // while set, each step passes the current element's subtree
};

class subtree_iterator {
 public:
  // Tests over (argument, element): accept yields the element, skip passes over its subtree.
  struct filter {
    std::function<bool(void*, html::element*)> accept;
    std::function<bool(void*, html::element*)> skip;
  };
  subtree_iterator(html::element* root, filter f, void* argument = nullptr, bool skip_inside_yielded = false);
  ~subtree_iterator();

  bool next(tool::handle<html::element>& out);

  enum iterator_state { not_started, suspended };
  iterator_state state = not_started;
  void* argument;
  tool::handle<html::element> root;
  tool::handle<html::element> current;
  filter tests;
  bool skip_inside_yielded;

 private:
  bool finished = false;
};

}  // namespace html
