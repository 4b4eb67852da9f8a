// Constant strings of the style properties, start-up globals read by the property setter and the
// value readers.
#pragma once

#include "tool/string.h"

namespace html::style_strings {

const tool::wstring& many();         // "(many)"
const tool::string& quotes();        // the two quote characters: '"' then '\''
const tool::wstring& none_w();       // "none"
const tool::wstring& inherit_w();    // "inherit"
const tool::string& none();          // "none"
const tool::string& inherit();       // "inherit"

}  // namespace html::style_strings
