// Style text smaller than a sheet: an element's "style" attribute, one property's value given as
// text (presentational attributes, scripts, runtime styles) and a whole sheet that replaces a
// document's own rules. Each parses with the document's URL and line 1.
#pragma once

#include <cstdint>

#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace html {

class document;
class inline_style_prop_list;
class style_prop_list;
class style_prop_map;

// The declarations of a "style" attribute in a new list, also when none could be read.
tool::handle<inline_style_prop_list> parse_inline_style(html::document* d, tool::wchars text);
// One property's value text into the list: the values as one declaration; empty text the
// undefined value; text that does not parse nothing.
void set_style_text(html::document* d, int32_t id, tool::wchars text, style_prop_list* target);
// The value text into the target as one value (an array of the items when there are several,
// undefined for none): 0; text that does not parse stores nothing: 2.
int32_t set_style_value_text(html::document* d, style_prop_list* target, int32_t id, const tool::wstring& text);
// The value text into an element's runtime style: whether the map changed.
bool parse_runtime_style(html::document* d, style_prop_map* map, int32_t id, tool::wchars text);
// Replaces the document's rules with the sheet (context " ", the URL or none). Always true.
bool add_style_text(html::document* d, tool::wchars text, const tool::string& url);

}  // namespace html
