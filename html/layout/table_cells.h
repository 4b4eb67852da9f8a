// What the row group measures of one cell: its horizontal and vertical extras (margins, borders
// and paddings, collapsed borders counted half), its width needs for the column records and its
// height needs for the row records.
#pragma once

#include <cstdint>

#include "html/dom/dom_types.h"

namespace html::table_cells {

struct width_needs {
  int32_t min = 0, max = 0, weight = 0;
};
struct height_needs {
  int32_t min = 0, max = 0, weight = 0;
};

// Display none or not set, or visibility none: the cell takes no part in the measures.
bool hidden(html::view* v, html::element* cell);
// Margins, borders and paddings outside the cell's size; a collapsed border counts half.
int32_t horizontal_extras(html::view* v, html::element* cell, bool collapsed);
int32_t vertical_extras(html::view* v, html::element* cell, bool collapsed);
// min: extras + used minimum width; max: extras + declared width (else maximum content width);
// weight: the width's percent weight.
width_needs measure_width(html::view* v, html::element* cell, bool collapsed);
// min: extras + used minimum height (at least the declared height); max: extras + declared height (or the extras alone);
// weight: the height's "*" weight for a one-row cell, its percent weight for a spanning one.
height_needs measure_height(html::view* v, html::element* cell, bool collapsed, bool spanning);

}  // namespace html::table_cells
