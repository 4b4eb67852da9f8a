// html::behavior::pending_spans: the span changes waiting at a collapsed caret for the text typed
// next: tags to put around it, and lists of tags to take off it (each list holds alternatives of
// one kind, such as B and STRONG). Tag ids -1 and -2 (undefined, null) compare as 0.
#pragma once

#include <functional>

#include "tool/array.h"
#include "tool/slice.h"

namespace html::behavior {

using tag_slice = tool::slice<int>;

// Some id of `a` occurs in `b`.
bool tags_intersect(tag_slice a, tag_slice b);

struct pending_spans {
  tool::array<int> apply_tags;
  tool::array<tool::array<int>> remove_lists;

  bool is_empty() const { return apply_tags.is_empty() && remove_lists.is_empty(); }
  bool apply_has_any(tag_slice tags) const;
  // Searching the removal lists from the latest: one of them shares a tag with `tags`.
  bool remove_has_any(tag_slice tags) const;
  // Drops the latest removal list that shares a tag with `tags` (later lists move down).
  bool drop_remove_list_with_any(tag_slice tags);
  // The first of `tags` held in the apply list loses its first occurrence there.
  bool drop_first_apply_tag(tag_slice tags);
  // Each removal list, the latest first.
  void each_remove_list(const std::function<void(tag_slice)>& f) const;
  void clear();
};

}  // namespace html::behavior
