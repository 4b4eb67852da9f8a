// The first element of a subtree, in document order, that a selector text matches.
#pragma once

#include "tool/string.h"

namespace html {

class element;

// The root itself is not tested; a selector that does not parse matches nothing.
html::element* first_match(html::element* root, tool::wchars selector);

}  // namespace html
