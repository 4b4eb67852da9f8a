// Media conditions from their text: a CSS media query list ("screen and (min-width: 576px)",
// "(prefers-reduced-motion: reduce)", "(400px <= width <= 700px)") is written as the style
// expression over the view's media variables that it means; any other text is read as a style
// expression itself ("!old-themes && !new-themes", "width > 500px").
#pragma once

#include "tool/eval/const_resolver.h"
#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool::eval {
class conduit;
}

namespace html {

// The style expression of a CSS media query list; false when the text is not one. Media types
// become the variables of their names; "and", "or", "not" and "," become &&, || and !; a feature
// "(min-X: v)" becomes (X >= v), "(max-X: v)" (X <= v), "(X: v)" (X == v), "(X)" the variable's
// truth, and range forms compare as written. Keyword values compare as strings; orientation,
// prefers-color-scheme and resolution read the variables a view has for them.
bool media_query_expression(tool::wchars css, tool::wstring& out);

// The compiled condition of a media text (its parent condition `next`, `source` the URL for
// messages), read as a CSS media query list when it is one, else as a style expression; null when
// it does not compile or leaves text over.
tool::handle<tool::eval::conduit> compile_media_condition(tool::wchars text, tool::eval::conduit* next,
                                                          const tool::string& source, int first_line,
                                                          tool::eval::const_resolver* constants);

}  // namespace html
