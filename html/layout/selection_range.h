// html::selection_range: the two ends of a selection, the caret and the anchor, each holding its
// node; valid when the caret lies in a node that has a parent, else when the anchor does.
#pragma once

#include "html/dom/bookmark.h"

namespace html {

struct selection_range {
  html::bookmark caret, anchor;

  selection_range() = default;
  selection_range(const html::bookmark& c, const html::bookmark& a) : caret(c), anchor(a) {}

  // A position whose index is not set does not count.
  bool is_valid() const;
  // Both ends hold no node.
  bool is_empty() const { return !caret.node && !anchor.node; }
};

}  // namespace html
