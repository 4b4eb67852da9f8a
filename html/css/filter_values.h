// Readers of the filter properties (a validated list of filter calls) and of the image
// transformation properties (a chain of image filters per layer), with the word conversion and
// the predicates their grammars use.
#pragma once

#include "gool/image_filter.h"
#include "html/css/style_object.h"
#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/value.h"

namespace html {

struct image_layer;

namespace filter_v {
// The filter calls of filter and backdrop-filter in declaration order; empty: no filters.
using list_t = value_list;
}  // namespace filter_v

// The none marker stores a new empty list at once; otherwise every item must be a valid filter
// call, and then a new list with copies of all items replaces the old one. Any bad item answers
// false and changes nothing.
bool parse_filter_list(tool::handle<filter_v::list_t>& list, tool::slice<tool::value> values);
// Builds the layer's transformation chain in item order; a "~" item sets the layer's tilde word.
// A call that builds no filter releases the whole chain and clears the tilde word.
void parse_image_transformation(image_layer& layer, tool::slice<tool::value> values);
// One image filter from a call (or none from the none marker); null, with a message on the debug
// output for a call it knows, when the call is not valid.
tool::handle<gool::image_filter> make_image_filter(const tool::value& v);
// One bare word as a typed value: the none marker, a length (its thousandths in an int value whose
// units are the unit code), a colour, or else an unquoted name.
tool::value value_from_css_word(tool::wchars text);
// An int, float or currency value, or a percentage length.
bool is_number_or_percent(const tool::value& v);
bool is_angle(const tool::value& v);

}  // namespace html
