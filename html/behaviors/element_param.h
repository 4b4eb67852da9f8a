// Control parameters: a control reads its parameter "-name" as the element's attribute "name",
// else as the custom property "-name" of the element's style; and the text shown for no value.
#pragma once

#include "tool/slice.h"
#include "tool/string.h"

namespace html {

class element;
class view;

// The parameter's text; empty when neither the attribute nor the custom property is there (and
// for a key that does not start with '-').
tool::wstring get_element_param(html::element* e, tool::chars key);
// The parameter as a whole base-10 integer; `fallback` when absent or not a number.
int get_element_param_int(html::element* e, tool::chars key, int fallback);
// The element that the parameter "-for" names (looked up below "-at"), else the element itself.
html::element* param_target(html::element* e, html::view* v);

// What a control shows for no value: the "novalue" attribute when it has text, else the
// "placeholder" attribute, else empty.
tool::wstring element_placeholder_text(html::element* e);

}  // namespace html
