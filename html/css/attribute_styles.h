// Presentational attributes as style declarations: the helpers the per-tag steps share and the
// SVG presentation attributes (the element operation attribute_styles itself is in the element's
// operation table).
#pragma once

#include <cstdint>

#include "tool/handle.h"

namespace html {

class attribute_list;
class document;
class element;
class style_prop_list;
class view;

// The number of UL, OL and DIR elements among the element and its ancestors.
int list_depth(const html::element* e);
// The element when it is a TABLE, else its nearest TABLE ancestor, else null.
html::element* table_ancestor(html::element* e);
// True when one of the element's children is an element of the tag.
bool has_child_with_tag(const html::element* e, int32_t tag);
// "align" left or right as "float" into the list (made when null).
void align_to_float(const html::element* e, tool::handle<style_prop_list>& out);
// "valign" as "vertical-align" when it is one of its keywords.
void valign_to_vertical_align(const html::element* e, tool::handle<style_prop_list>& out);
// The SVG presentation attributes of the list, visited last to first (so of two attributes that set
// one property the first in the list wins), each parsed as its property's value.
void svg_attribute_styles(html::view* v, html::document* d, const html::element* e, const attribute_list& attrs,
                          tool::handle<style_prop_list>& out);

}  // namespace html
