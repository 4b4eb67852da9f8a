// Generated content of an element: the text its "content" value produces and the ::before,
// ::after, ::marker and ::shade elements its style asks for, kept in its css_content holder.
#pragma once

#include "tool/handle.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {

class element;
class style;
class view;

// Brings the holder's text node and generated elements in line with the style: the text of a
// "content" value, then (not for engine-generated elements) ::after, ::before, ::marker and
// ::shade made or unbound and dropped. When the text, ::after or ::before changed and the layout
// is in place, the element's layout is reset.
void update_generated_content(html::element* e, html::view* v, const html::style* s);

// The text a "content" value gives the element: a string itself; attr(), parent-attr(), prop()
// and parent-prop() with one string argument read the element (its owner for generated parts);
// those functions with other arguments give their own text form; any other value is empty.
tool::wstring content_text(html::view* v, html::element* e, const tool::value& content);

// A new ::shade element for the element: its parent and owner the element, a rendering part.
tool::handle<html::element> create_shade(html::element* e);

}  // namespace html
