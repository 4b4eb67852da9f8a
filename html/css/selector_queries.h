// Element queries by selector text: the first or every element below a root that a selector list
// matches, the nearest element or ancestor that matches, and the matching ancestors of an element.
// Leading "<" characters of a query move its scope up one parent each. A text that yields no
// selector is reported on the debug output and matches nothing.
#pragma once

#include <functional>

#include "html/dom/element_visitor_context.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/slice.h"

namespace html {

class element;
class style_def;
class view;

// A compiled query: the selector list (each entry a selector's rightmost compound), its scope and
// the two walk options.
class selector_context : public element_visitor_context {
 public:
  selector_context(html::element* root, tool::wchars selector_text, bool visible_only, bool include_subdocuments);
  ~selector_context() override;
  selector_context(const selector_context&) = delete;
  selector_context& operator=(const selector_context&) = delete;

  // The visibility test when asked for, then whether any selector matches the element (scoped,
  // generated elements standing for their owners).
  bool accept(html::view* v, html::element* e) const override;
  // True for a document element when sub-documents are not walked.
  bool skip_subtree(html::view* v, html::element* e) const override;

  tool::array<tool::handle<html::style_def>> selectors;
  tool::handle<html::element> scope;
  bool include_subdocuments;
  bool visible_only;
};

// The first element below root (never root) that the selectors match, or null.
html::element* select_first(html::view* v, html::element* root, tool::wchars selector_text, bool visible_only,
                            bool include_subdocuments);
// Appends every element below root that the selectors match, in document order.
void select_all(html::view* v, tool::array<tool::handle<html::element>>& out, html::element* root,
                tool::wchars selector_text);
// Calls back each match in document order until the callback answers true.
void each_matching(html::view* v, html::element* root, tool::wchars selector_text,
                   const std::function<bool(html::element*)>& callback);
// The element or its nearest ancestor below scope (never scope itself) that the selector list
// matches, pseudo-elements allowed; count limits the candidates (0: no limit). Null on a bad text.
html::element* closest_matching(html::view* v, html::element* scope, html::element* e, tool::wchars selector_text,
                                int count);
// The same over layout parents (a popup climbs to its owner), without a limit.
html::element* closest_matching_layout(html::view* v, html::element* scope, html::element* e,
                                       tool::wchars selector_text);
// closest_matching with the element's document as the scope.
html::element* closest(html::element* e, tool::wchars selector_text, int count);
// Appends the element and each of its ancestors that the selector list matches, each once.
void matching_ancestors(tool::array<tool::handle<html::element>>& out, html::element* e, tool::wchars selector_text);
// With an ancestor text, the start is the element's closest match of it, else the element. An empty
// selector text answers that start (only when it came from the ancestor text and is not the element
// itself); otherwise the first visible match below the start, sub-documents not entered.
html::element* find_by_selectors(html::view* v, html::element* e, tool::wchars selector_text,
                                 tool::wchars ancestor_text);

}  // namespace html
