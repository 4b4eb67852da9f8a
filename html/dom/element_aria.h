// The "-aria-…" lookup of an element: the attribute of the name without its leading '-', else the
// custom style property of the full name, as text.
#pragma once

#include "tool/string.h"

namespace html {

class element;

// True when the attribute or the style property is there (its text may be empty).
bool aria_value(html::element* e, tool::chars dashed_name, tool::wstring& out);

}  // namespace html
