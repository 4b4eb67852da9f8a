// html::element_child_iterator hands out the element children of one element in document order,
// html::layout_descendant_iterator all element descendants of a root in layout order (generated
// parts included), optionally passing over the subtree of the element just answered. Each step of
// both first checks that the element answered last still lies below the root; once it does not (a
// caller moved it elsewhere) the walk ends.
// html::element_walker: a resumable walk over the elements of a subtree (the root itself never
// yielded), in document order or mirrored (a parent before its children, the children last to
// first), filtered by an accept test (a rejected element's subtree is still walked) and a skip test
// (a skipped element's subtree is passed over). html::subtree_iterator is the simpler walk the
// selector queries use. Both hold the root and the current element, so elements removed during a
// walk stay alive until the walk moves on.
#pragma once

#include <cstdint>
#include <functional>

#include "tool/handle.h"

namespace html {

class element;
class view;

// Layout order: e's first layout child, else layout_next_after; the next element after e's
// subtree inside root, or null (also once e no longer lies below root).
html::element* layout_next(tool::handle<html::element> e, tool::handle<html::element> root);
html::element* layout_next_after(tool::handle<html::element> e, tool::handle<html::element> root);

class element_child_iterator {
 public:
  // current, when given, is the first child answered.
  explicit element_child_iterator(html::element* root, html::element* current = nullptr);
  ~element_child_iterator();
  // True with the next element child; false at the end, and the next call starts over.
  bool next(html::element*& out);

  enum iterator_state { start = 0, walking = 469 };
  int32_t state = start;
  tool::handle<html::element> root;
  tool::handle<html::element> current;
};

class layout_descendant_iterator {
 public:
  // current, when given, is passed over: the walk begins after it.
  explicit layout_descendant_iterator(html::element* root, html::element* current = nullptr);
  ~layout_descendant_iterator();
  // True with the next descendant in layout order; false at the end, and the next call starts
  // over with the root's first layout child.
  bool next(html::element*& out);

  enum iterator_state { start = 0, walking = 348 };
  int32_t state = start;
  tool::handle<html::element> root;
  tool::handle<html::element> current;
  bool skip_children = false;  // the next step passes over current's subtree; the step clears it
};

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
