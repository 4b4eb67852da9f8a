// The two sizing tests on an element's "flow" kind that decide where re-measuring a changed
// element stops: a flow set above the default block flow, and the vertical flow.
#pragma once

namespace html {

class element;
class view;

// The element's used "flow" kind is above 0: set, and not the default block flow.
bool has_flow_above_default(html::element* e, html::view* v);
// The element's used "flow" kind is 1, "vertical".
bool has_vertical_flow(html::element* e, html::view* v);

}  // namespace html
