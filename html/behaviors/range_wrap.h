// Cutting a range to a common element, so that its two ends become child positions of one
// element, and what is built on it: wrapping the run into an element, and removing the spans of
// given tags from a range. Every change is recorded in the caller's action.
#pragma once

#include "html/behaviors/structural_actions.h"
#include "tool/slice.h"

namespace html::behavior {

// The criteria of a span removal.
struct span_filter {
  html::element* scope = nullptr;  // searches upwards stop here (not itself tested)
  tool::slice<int> tags;
  const html::attribute_list* attrs = nullptr;

  // The element is one of the tags and carries the required attributes.
  bool matches(const html::element* e) const;
  // The node or one of its ancestors below the scope matches.
  bool covers(const html::node* n) const;
};

// The position after index i as the position before index i + 1.
html::bookmark before_form(const html::bookmark& pos);

// Cuts both ends up to their common element (with `up`, one level higher when both lie directly in
// it and it is an inline element) and answers it; the ends are then child positions in it.
html::element* split_range_to_common(html::view* v, editing_ctx& ctx, action& act, html::bookmark& start,
                                     html::bookmark& end, bool up);
// Wraps the range into a new element of the tag (or the given element); true when it now holds
// the range, whose ends then span its content. The view's updates run at once unless `flush` is
// false (a caller changing several blocks runs them once at its end).
bool wrap_range_with_tag(html::view* v, editing_ctx& ctx, action& act, html::bookmark& start, html::bookmark& end,
                         int tag, const html::attribute_list& attrs, bool flush = true);
bool wrap_range(html::view* v, editing_ctx& ctx, action& act, html::bookmark& start, html::bookmark& end,
                html::element* wrapper);
// Unwraps the spans of the tags inside the range; true when spans were removed. The caller's ends
// take the cut ends unless they had to be searched for.
bool remove_spans_in_range(html::view* v, editing_ctx& ctx, action& act, html::element* scope,
                           html::bookmark& start, html::bookmark& end, tool::slice<int> tags,
                           const html::attribute_list& attrs, bool flush = true);
// Unwraps the element when it matches (its nested spans stay), else the matching elements among
// the children [start, end), the last first, searching down through those that do not match.
void unwrap_matching(html::view* v, editing_ctx& ctx, action& act, html::element* e, html::bookmark& start,
                     html::bookmark& end, const span_filter& filter);

}  // namespace html::behavior
