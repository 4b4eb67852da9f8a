// Control parameters: a control reads its parameter "-name" as the element's attribute "name",
// else as the custom property "-name" of the element's style.
#pragma once

#include "tool/slice.h"
#include "tool/string.h"

namespace html {

class element;

// The parameter's text; empty when neither the attribute nor the custom property is there (and
// for a key that does not start with '-').
tool::wstring get_element_param(html::element* e, tool::chars key);

}  // namespace html
