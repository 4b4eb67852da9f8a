// Finding the pasted fragment in a parsed clipboard document: the part between the
// "StartFragment" and "EndFragment" comments that HTML clipboard writers put around the copied
// content, else the whole body (or the whole document).
#pragma once

#include "html/dom/bookmark.h"

namespace html {
class element;
class view;
}  // namespace html

namespace html::behavior {

// With both markers: start and end span the nodes between them and both comments are taken out;
// false when the markers are adjacent. Without them: the body's (else the document's) first to
// last child; false when there is nothing.
bool cf_html_fragment(html::view* v, html::element* doc, html::bookmark& start, html::bookmark& end);

}  // namespace html::behavior
