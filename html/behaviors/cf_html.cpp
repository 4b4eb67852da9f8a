// The fragment markers of a clipboard document: one walk in document order that remembers the
// last BODY and pairs the latest marker of the kind met first with the first marker of the other.
#include "html/behaviors/cf_html.h"

#include "html/behaviors/rich_positions.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"

namespace html::behavior {

namespace {

enum marker_kind { no_marker, start_marker, end_marker };

marker_kind marker_of(html::node* n) {
  if (!n->is_comment()) return no_marker;
  tool::wchars text = n->chars();
  if (text.like(u"*StartFragment*")) return start_marker;
  if (text.like(u"*EndFragment*")) return end_marker;
  return no_marker;
}

}  // namespace

bool cf_html_fragment(html::view*, html::element* doc, html::bookmark& start, html::bookmark& end) {
  if (!doc) return false;
  html::element* body = nullptr;
  tool::handle<html::node> first, second;
  marker_kind first_kind = no_marker;
  for (html::node* n = doc->child_count() ? doc->child(0) : nullptr; n; n = next_node_after(n, doc)) {
    if (n->is_element() && static_cast<html::element*>(n)->tag_id() == html::tag::t_body)
      body = static_cast<html::element*>(n);
    const marker_kind kind = marker_of(n);
    if (kind == no_marker) continue;
    if (first_kind == no_marker || kind == first_kind) {
      first_kind = kind;
      first = n;
      continue;
    }
    second = n;
    break;
  }
  if (first && second) {
    html::node* after_first = next_node_after(first, doc);
    if (after_first == second.ptr()) return false;
    html::node* before_second = prev_node_before(second, doc);
    start = (after_first ? after_first : first.ptr())->first_caret_position();
    end = (before_second ? before_second : second.ptr())->last_caret_position();
    first->detach(true, nullptr);
    second->detach(true, nullptr);
    return true;
  }
  html::element* holder = body && body->child_count() > 0 ? body : doc;
  const int count = holder->child_count();
  if (count == 0) return false;
  html::node* from = holder->child(0);
  html::node* to = holder->child(count - 1);
  if (first) {
    // One marker only (the parser drops a comment that stands before any content of a document
    // without BODY, as the HTML blocks of copies hold them): the marker is no content; the
    // fragment runs from it to the holder's end, or from the holder's start up to it.
    if (first_kind == start_marker) from = next_node_after(first, doc);
    else to = prev_node_before(first, doc);
    if (from == first.ptr()) from = next_node_after(first, doc);
    if (to == first.ptr()) to = prev_node_before(first, doc);
    first->detach(true, nullptr);
    if (!from || !to) return false;
  }
  start = from->first_caret_position();
  end = to->last_caret_position();
  return true;
}

}  // namespace html::behavior
