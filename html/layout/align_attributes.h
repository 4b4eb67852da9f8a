// The "align" and "valign" attributes as runtime styles: align "left" or "right" floats the
// element to that side; valign becomes its vertical-align. Values the properties do not take set
// nothing.
#pragma once

#include "html/dom/dom_types.h"

namespace html {

void apply_align_attribute(html::view* v, html::element* e);
void apply_valign_attribute(html::view* v, html::element* e);

}  // namespace html
