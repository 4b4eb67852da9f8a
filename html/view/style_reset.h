// Dropping the styles of a subtree at once, children before their parent, so that they are
// resolved again when next asked for. Elements never styled are left alone with their subtrees.
// The walk keeps its own stack: any depth of nesting is safe.
#pragma once

namespace html {

class element;
class view;

// False when the element was never styled (nothing is done).
bool reset_styles_now(html::view* v, html::element* e);

}  // namespace html
