// html::subtree_walker: a resumable walk over the elements below a root in depth-first document
// order. The caller may skip the descendants of the element last answered; a walk whose current
// element has been moved out from under the root ends instead of going on in its new place.
#pragma once

#include "tool/handle.h"

namespace html {

class element;

class subtree_walker {
 public:
  static constexpr int state_start = 0;
  static constexpr int state_walking = 302;

  explicit subtree_walker(html::element* root);

  // The root's first element child on the first call, then the next element below the root;
  // null at the end, which makes the walker start again on the next call.
  html::element* next();
  // The next call steps over the descendants of the element last answered.
  void skip_children() { skip = true; }

  int state = state_start;
  tool::handle<html::element> root;
  tool::handle<html::element> current;
  bool skip = false;

 private:
  html::element* finish();
};

}  // namespace html
